// Files written whole and replaced atomically: through links, and never half-written.
#include "formats/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using tarnix::check_writable;
using tarnix::write_file_atomically;
using tarnix::WriteMode;
using test_support::TempDir;

struct Link {
  const char* name;
  const char* to;
};

// The folder's entries, links as links.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    names.push_back(e.path().lexically_relative(dir).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFile, ReplacesTheFileALinkNamesAndKeepsTheLink) {
  struct Case {
    const char* what;
    std::vector<Link> links;
    const char* written;  // the path given
    const char* holder;   // the file that then holds the bytes
  };
  const Case kCases[] = {
      {"a new file", {}, "f", "f"},
      {"an old file", {}, "old", "old"},
      {"a link to an old file", {{"link", "sub/old"}}, "link", "sub/old"},
      {"a link to a link", {{"link", "link2"}, {"link2", "sub/old"}}, "link", "sub/old"},
      {"a dangling link", {{"link", "sub/new"}}, "link", "sub/new"},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("old", "old bytes");
    fs::create_directory(dir.path() / "sub");
    dir.write("sub/old", "old bytes");
    for (const Link& l : c.links) fs::create_symlink(l.to, dir.path() / l.name);
    std::vector<std::string> expected = entries(dir.path());
    if (std::find(expected.begin(), expected.end(), c.holder) == expected.end()) {
      expected.push_back(c.holder);
      std::sort(expected.begin(), expected.end());
    }
    std::string error;
    ASSERT_TRUE(write_file_atomically((dir.path() / c.written).string(), "new bytes", error))
        << c.what << ": " << error;
    EXPECT_EQ(dir.read(c.holder), "new bytes") << c.what;
    for (const Link& l : c.links) EXPECT_TRUE(fs::is_symlink(dir.path() / l.name)) << c.what;
    // The file has the mode a file made the usual way would have, and no temporary is left.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(dir.path() / c.holder).permissions(), fs::perms(0666 & ~mask)) << c.what;
    EXPECT_EQ(entries(dir.path()), expected) << c.what << ": a temporary was left";
  }
}

// A write that fails (the disk full, a folder in the way, no folder) returns the system's reason
// and leaves the old file and its folder exactly as they were.
TEST(AtomicFile, AFailedWriteLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    const char* path;
    rlim_t file_size_cap;  // RLIM_INFINITY for none: the cap fails a write as a full disk does
    const char* error;
  };
  const Case kCases[] = {
      {"the disk full", "old", 1000, "File too large"},
      {"the disk full, through a link", "link", 1000, "File too large"},
      {"a folder in the way", "sub", RLIM_INFINITY, "/sub is not a regular file"},
      {"no folder", "none/f", RLIM_INFINITY, "No such file or directory"},
  };
  ::signal(SIGXFSZ, SIG_IGN);  // a write past the cap then fails with EFBIG
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("old", "old bytes");
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink("old", dir.path() / "link");
    const std::vector<std::string> before = entries(dir.path());
    struct rlimit was {};
    ::getrlimit(RLIMIT_FSIZE, &was);
    const struct rlimit cap = {std::min(c.file_size_cap, was.rlim_max), was.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &cap);
    std::string error;
    const bool written =
        write_file_atomically((dir.path() / c.path).string(), std::string(100000, 'x'), error);
    ::setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_FALSE(written) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(dir.read("old"), "old bytes") << c.what;
    EXPECT_EQ(entries(dir.path()), before) << c.what << ": a temporary was left";
  }
}

// A file written in place (the fixed-name files rebuilt on every run) is emptied and written
// whole, or the write fails with the system's reason: a link to a full device writes to it.
TEST(AtomicFile, InPlaceWriteGivesTheSystemsReason) {
  struct Case {
    const char* what;
    const char* path;
    const char* error;  // "" when it is written
  };
  const Case kCases[] = {
      {"a new file", "new", ""},
      {"an old file", "old", ""},
      {"a link to a full device", "full", "No space left on device"},
      {"a folder", "sub", "Is a directory"},
      {"no folder", "none/f", "No such file or directory"},
  };
  for (const Case& c : kCases) {
    if (std::string(c.path) == "full" && !fs::exists("/dev/full")) continue;
    TempDir dir;
    dir.write("old", "old bytes, longer than the new");
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink("/dev/full", dir.path() / "full");
    std::string error;
    const bool written =
        tarnix::write_file_in_place((dir.path() / c.path).string(), "new bytes", error);
    EXPECT_EQ(written, std::string(c.error).empty()) << c.what << ": " << error;
    if (written) {
      EXPECT_EQ(dir.read(c.path), "new bytes") << c.what;
    } else {
      EXPECT_EQ(error, c.error) << c.what;
    }
  }
}

// Whether a file could be written is checked as the write would go: through links, to the
// folder of the file a link names.
TEST(AtomicFile, CheckFollowsLinksAsTheWriteWould) {
  struct Case {
    const char* what;
    const char* link_to;  // "link" names this, when given
    const char* path;
    const char* error;  // "" when the file could be written, in either mode
  };
  const Case kCases[] = {
      {"a new file", nullptr, "new", ""},
      {"an old file", nullptr, "old", ""},
      {"a link to an old file", "old", "link", ""},
      {"a dangling link into a folder", "sub/new", "link", ""},
      {"no folder", nullptr, "none/f", "No such file or directory"},
      {"a dangling link into no folder", "none/f", "link", "No such file or directory"},
      {"a folder", nullptr, "sub", "sub is not a regular file"},
      {"a link to a folder", "sub", "link", "sub is not a regular file"},
      {"a link to itself", "link", "link", "Too many levels of symbolic links"},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("old", "old bytes");
    fs::create_directory(dir.path() / "sub");
    if (c.link_to != nullptr) fs::create_symlink(c.link_to, dir.path() / "link");
    for (const WriteMode mode : {WriteMode::kReplaced, WriteMode::kInPlace}) {
      std::string error;
      const bool ok = check_writable((dir.path() / c.path).string(), mode, error);
      EXPECT_EQ(ok, std::string(c.error).empty()) << c.what << ": " << error;
      if (!ok) {
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
      }
    }
  }
}

}  // namespace
