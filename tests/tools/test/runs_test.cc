// tarnix-test as a user runs it, on scratch copies of the examples: the demo passes, a demo
// that answers green for the sky fails its sky case with both colours named, a lint error
// fails every case, snapshots are written with --update only, and the remember example's
// second run knows what the first learned.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "tests/support/support.h"

namespace engram_test {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

// A copy of an example (with its approved runs) in `into`/NAME.
fs::path copy_example(const TempDir& into, const char* from, const std::string& name) {
  const fs::path to = into.path() / name;
  fs::copy(from, to, fs::copy_options::recursive);
  return to;
}

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// TMPDIR set to a test's own folder while tarnix-test runs, and back as it was after: the
// folder goes with the test, and a later test must not make its scratch folders there.
class TmpdirIn {
 public:
  explicit TmpdirIn(const TempDir& where) : TmpdirIn(where.path()) {}
  explicit TmpdirIn(const fs::path& where) {
    if (const char* was = std::getenv("TMPDIR")) was_ = was;
    ::setenv("TMPDIR", where.c_str(), 1);
  }
  ~TmpdirIn() {
    if (was_) {
      ::setenv("TMPDIR", was_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TmpdirIn(const TmpdirIn&) = delete;
  TmpdirIn& operator=(const TmpdirIn&) = delete;

 private:
  std::optional<std::string> was_;
};

// The failing cases' runs that tarnix-test keeps go into the test's own folder.
Ran run_test(const TempDir& where, const std::vector<std::string>& args) {
  const TmpdirIn tmp(where);
  const int status = test_support::run_program(
      TEST_EXE, args, where.path(), where.path() / "out.txt", "", where.path() / "err.txt");
  return {status, where.read("out.txt"), where.read("err.txt")};
}

std::string last_line(const std::string& text) {
  const size_t end = text.size() - (text.empty() || text.back() != '\n' ? 0 : 1);
  const size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1));
}

std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
  return names;
}

// The demo's sky case as a snapshot, its approved copies written by --update.
void add_snapshot_case(const TempDir& scratch, const fs::path& demo) {
  std::ofstream(demo / "TESTS.toml", std::ios::app)
      << "\n[[case]]\nname = \"sky, snapshot\"\ntyped = [\"50 sky\"]\nstop = 120\nsnapshot = "
         "true\n";
  const TmpdirIn tmp(scratch);
  ASSERT_EQ(test_support::run_program(TEST_EXE, {"demo", "--update", "--filter", "snapshot"},
                                      scratch.path(), scratch.path() / "update.txt"),
            0)
      << scratch.read("update.txt");
}

void replace_in(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = read_file(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  test_support::write_file(file, text);
}

TEST(TarnixTest, TheDemoPassesAndItsFolderStaysAsItWas) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  add_snapshot_case(scratch, demo);
  const auto before = files_in(demo);
  const Ran r = run_test(scratch, {"demo", "-j", "2", "--junit", "results.xml"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(last_line(r.out), "6 passed, 0 failed") << r.out;
  EXPECT_NE(r.out.find("ok   sky ("), std::string::npos) << r.out;
  EXPECT_EQ(files_in(demo), before);
  // The JUnit file is XML a parser takes, with a testcase per case.
  const int parsed = test_support::run_program(
      SYSTEM_PYTHON,
      {"-c",
       "import sys, xml.dom.minidom as m\n"
       "d = m.parse(sys.argv[1])\n"
       "print(len(d.getElementsByTagName('testcase')), len(d.getElementsByTagName('failure')))",
       "results.xml"},
      scratch.path(), scratch.path() / "parsed.txt");
  EXPECT_EQ(parsed, 0);
  EXPECT_EQ(scratch.read("parsed.txt"), "6 0\n");
}

TEST(TarnixTest, ADemoThatSaysGreenForTheSkyFailsTheSkyCase) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  add_snapshot_case(scratch, demo);
  replace_in(demo / "ENGRAM.TXT", "(sky)         color         (blue)        null",
             "(sky)         color         (green)       null");
  const Ran r = run_test(scratch, {"demo", "--junit", "results.xml"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("FAIL sky ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("demo/TESTS.toml:16: expected printed after the typed line \"sky\": "
                       "\"blue\"\n  happened: printed \"green\" from cycle "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("ok   rose ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tarnix-debug SCRIPT --console DEBUG-CONSOLE.TXT, then at its prompt: "
                       "goto "),
            std::string::npos)
      << r.out;
  // The snapshot case shows where this run parts from its approved one.
  EXPECT_NE(r.out.find("FAIL sky, snapshot ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("first difference at cycle "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 (sky) color (green) null"), std::string::npos) << r.out;
  EXPECT_EQ(last_line(r.out), "3 passed, 3 failed") << r.out;
  const std::string xml = scratch.read("results.xml");
  EXPECT_NE(xml.find("failures=\"3\""), std::string::npos) << xml;
}

TEST(TarnixTest, ALintErrorFailsEveryCaseWithTheFinding) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  replace_in(demo / "ENGRAM.TXT", "2 m1            always", "2 m1\t           always");
  const Ran r = run_test(scratch, {"demo"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(last_line(r.out), "0 passed, 5 failed") << r.out;
  EXPECT_NE(r.out.find("tarnix-lint found errors:\n    demo/ENGRAM.TXT:4:5: error: a tab"),
            std::string::npos)
      << r.out;
}

TEST(TarnixTest, ABrokenFileIsAUsageErrorNamingItsPlace) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  test_support::write_file(demo / "TESTS.toml", "[[case]]\nname = \"x\"\nstop = 10\nprinted = 3\n");
  const Ran r = run_test(scratch, {"demo"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "demo/TESTS.toml:4:11: error: printed must be a list in [ ]\n");
  EXPECT_EQ(run_test(scratch, {"demo", "-j", "0"}).status, 2);
}

// A register or node the engram does not have is a mistake in the file, said with the others
// before any case runs, not a failure of a case; a note alone lets the cases run.
TEST(TarnixTest, AMisspeltNameIsAnErrorInTheFileNotAFailedCase) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  test_support::write_file(demo / "TESTS.toml",
                           "[[case]]\nname = \"x\"\nstop = 10\n"
                           "registers = { holdd = 1, psrc = \"idel\" }\n"
                           "not_learned = [\"(sky) colr ?c\"]\n"
                           "params = { fulmax = 0 }\n");
  const Ran r = run_test(scratch, {"demo"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "demo/TESTS.toml:4:15: error: no register holdd: did you mean hold?\n"
            "demo/TESTS.toml:4:34: error: no node named idel in the engram: did you mean idle?\n"
            "demo/TESTS.toml:5:23: error: no node named colr in the engram: did you mean color?\n"
            "demo/TESTS.toml:6:12: error: unknown parameter fulmax: did you mean fullmax?\n");
  for (const auto& e : fs::directory_iterator(scratch.path())) {
    EXPECT_NE(e.path().filename().string().rfind("tarnix-test-", 0), 0u) << e.path() << " left";
  }

  test_support::write_file(demo / "TESTS.toml",
                           "[[case]]\nname = \"rose\"\nstop = 40\nparams = { start = 401 }\n"
                           "printed = [{ text = \"red\" }]\n");
  // Run in the folder itself, the file is named as there.
  const TmpdirIn tmp(scratch);
  const int status = test_support::run_program(TEST_EXE, {}, demo, scratch.path() / "out.txt", "",
                                               scratch.path() / "err.txt");
  EXPECT_EQ(status, 0) << scratch.read("out.txt") << scratch.read("err.txt");
  EXPECT_EQ(scratch.read("err.txt"),
            "TESTS.toml:4:12: note: start is an older name for nxthold, the register it sets: "
            "write nxthold\n");
}

TEST(TarnixTest, SnapshotsAreWrittenWithUpdateOnly) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  std::ofstream(demo / "TESTS.toml", std::ios::app)
      << "\n[[case]]\nname = \"sky, snapshot\"\ntyped = [\"50 sky\"]\nstop = 120\nsnapshot = "
         "true\n";
  Ran r = run_test(scratch, {"demo", "--filter", "snapshot"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("there is no approved copy: run tarnix-test --update"), std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(demo / "approved"));
  r = run_test(scratch, {"demo", "--filter", "snapshot", "--update"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(read_file(demo / "approved/sky__snapshot/TABLE.TXT").find("(sky) color (blue)"),
            std::string::npos);
  r = run_test(scratch, {"demo", "--filter", "snapshot"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(last_line(r.out), "1 passed, 0 failed") << r.out;
}

TEST(TarnixTest, TheSecondRememberRunKnowsWhatTheFirstLearned) {
  TempDir scratch;
  copy_example(scratch, REMEMBER_DIR, "remember");
  Ran r = run_test(scratch, {"remember"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(last_line(r.out), "2 passed, 0 failed") << r.out;
  // Picking the second alone runs the first it starts from.
  r = run_test(scratch, {"remember", "--filter", "second"});
  EXPECT_EQ(last_line(r.out), "2 passed, 0 failed") << r.out;
}

TEST(TarnixTest, PlaceholdersThatCannotBindTogetherFail) {
  TempDir scratch;
  const fs::path remember = copy_example(scratch, REMEMBER_DIR, "remember");
  test_support::write_file(remember / "TESTS.toml",
                           "[[case]]\nname = \"owns\"\nstop = 120\n"
                           "learned = [\"(sky) owns ?x\", \"?x color (sky)\"]\n"
                           "[[case]]\nname = \"not\"\nstop = 120\n"
                           "not_learned = [\"?x color (blue)\"]\n");
  const Ran r = run_test(scratch, {"remember"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("TESTS.toml:4: expected learned: ?x color (sky)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("TESTS.toml:8: expected not learned: ?x color (blue)\n  happened: learned "
                       "at cycle "),
            std::string::npos)
      << r.out;
}

// The command a failure gives stops where the case went wrong, so that the first look at its
// prompt shows what the failure says happened: each kind of expectation fails once in a demo
// that answers green for the sky, and its command is followed in tarnix-debug.
struct Kind {
  const char* name;
  const char* expects;  // the case's lines: a run and the expectation that fails
  // What the failure says happened, quoted: the text between `from` and `to` in its lines.
  const char* from;
  const char* to;
  const char* look;     // typed at the prompt where the command stops ({} stands for the quote)
  const char* shows;    // what tarnix-debug must then say ({} stands for the quote)
  bool at_end = false;  // the failure shows at the run's end, and the command goes there
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

std::string filled(std::string text, const std::string& quote) {
  const size_t at = text.find("{}");
  return at == std::string::npos ? text : text.replace(at, 2, quote);
}

const Kind kKinds[] = {
    {"printed",
     "typed = [\"50 sky\"]\nstop = 120\nprinted = [{ after = \"sky\", text = \"blue\" }]",
     "printed \"", "\"", "field", "10  red {}"},
    {"register", "typed = [\"50 sky\"]\nstop = 120\nregisters = { hold = \"(red)\" }",
     "happened: ", " at the run's end (cycle 120)", "print hold", "\n{}\n", true},
    {"field", "typed = [\"50 sky\"]\nstop = 120\nfield = [{ row = 10, text = \"red blue\" }]",
     "reads \"", "\" at the run's end (cycle 120)", "field", "10  {}", true},
    {"end cycle", "stop = 120\nend_cycle = 119", "it ended at cycle ", "\n", "print cyccnt",
     "cyccnt = {}\n", true},
    {"not learned", "stop = 40\nnot_learned = [\"1 ?node ctlstart ?next\"]", ": 1 l", " ",
     "node {}", "{} / 384 ctlstart"},
    {"snapshot", "typed = [\"50 sky\"]\nstop = 120\nsnapshot = true", "first difference at cycle ",
     ":", "print cyccnt", "cyccnt = {}\n"},
};

class Reproduce : public ::testing::TestWithParam<Kind> {
 protected:
  // One run of every kind: the approved copies written while the demo still says blue.
  static void SetUpTestSuite() {
    if (const char* was = std::getenv("TMPDIR")) tmpdir_ = new std::string(was);
    scratch_ = new TempDir;
    const fs::path demo = copy_example(*scratch_, DEMO_DIR, "demo");
    std::string cases;
    for (const Kind& k : kKinds) {
      cases += "[[case]]\nname = \"" + std::string(k.name) + "\"\n" + k.expects + "\n";
    }
    test_support::write_file(demo / "TESTS.toml", cases);
    ::setenv("TMPDIR", scratch_->str().c_str(), 1);
    ASSERT_EQ(test_support::run_program(TEST_EXE, {"demo", "--update", "--filter", "snapshot"},
                                        scratch_->path(), scratch_->path() / "update.txt"),
              0)
        << scratch_->read("update.txt");
    replace_in(demo / "ENGRAM.TXT", "(sky)         color         (blue)        null",
               "(sky)         color         (green)       null");
    const Ran r = run_test(*scratch_, {"demo"});
    ASSERT_EQ(r.status, 1) << r.out << r.err;
    out_ = new std::string(r.out);
  }
  static void TearDownTestSuite() {
    delete out_;
    delete scratch_;
    // The scratch folder is gone: scratch folders go where they went before.
    if (tmpdir_ != nullptr) {
      ::setenv("TMPDIR", tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    delete tmpdir_;
  }

  static TempDir* scratch_;
  static std::string* out_;
  static std::string* tmpdir_;
};

TempDir* Reproduce::scratch_ = nullptr;
std::string* Reproduce::out_ = nullptr;
std::string* Reproduce::tmpdir_ = nullptr;

TEST_P(Reproduce, StopsWhereTheCaseWentWrong) {
  const Kind& k = GetParam();
  ASSERT_NE(out_, nullptr);
  const std::string& out = *out_;
  const size_t case_at = out.find("FAIL " + std::string(k.name) + " (");
  ASSERT_NE(case_at, std::string::npos) << out;
  const std::string repro_mark = "  reproduce: cd ";
  const size_t repro_at = out.find(repro_mark, case_at);
  ASSERT_NE(repro_at, std::string::npos) << out;
  const std::string failure = out.substr(case_at, repro_at - case_at);
  const size_t from = failure.find(k.from);
  ASSERT_NE(from, std::string::npos) << failure;
  const size_t begin = from + std::strlen(k.from);
  const std::string quote = failure.substr(begin, failure.find(k.to, begin) - begin);

  // "cd DIR && .../tarnix-debug SCRIPT --console DEBUG-CONSOLE.TXT, then at its prompt: goto N"
  const std::string repro = out.substr(repro_at + repro_mark.size(),
                                       out.find('\n', repro_at) - repro_at - repro_mark.size());
  const fs::path dir = repro.substr(0, repro.find(" && "));
  const std::string goto_mark = "then at its prompt: ";
  ASSERT_NE(repro.find(goto_mark), std::string::npos) << repro;
  const std::string stop = repro.substr(repro.find(goto_mark) + goto_mark.size());
  EXPECT_EQ(stop.rfind("goto ", 0), 0u) << repro;
  EXPECT_EQ(stop == "goto end", k.at_end) << repro;
  scratch_->write("commands", stop + "\n" + filled(k.look, quote) + "\nquit\n");
  ASSERT_EQ(test_support::run_program(
                BIN_DIR "/tarnix-debug", {"SCRIPT", "--console", "DEBUG-CONSOLE.TXT"}, dir,
                scratch_->path() / "debug.txt", (scratch_->path() / "commands").string()),
            0);
  const std::string said = scratch_->read("debug.txt");
  EXPECT_NE(said.find(filled(k.shows, quote)), std::string::npos)
      << failure << "  reproduce: " << repro << "\n"
      << said;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Reproduce, ::testing::ValuesIn(kKinds),
                         test_support::ParamName());

// end_cycle is the cycle that read the $ (stop's, or the script's), as the record says it; a
// learned node is written as every tool writes it, l and its number.
TEST(TarnixTest, TheEndCycleAndLearnedNodesReadAsTheRecordAndTheToolsSayThem) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  test_support::write_file(demo / "ends.script", "0 \n50 sky\n90 $\n");
  test_support::write_file(demo / "TESTS.toml",
                           "[[case]]\nname = \"stop\"\nstop = 120\nend_cycle = 120\n"
                           "[[case]]\nname = \"one before\"\nstop = 120\nend_cycle = 119\n"
                           "[[case]]\nname = \"script\"\nscript = \"ends.script\"\n"
                           "end_cycle = 90\n"
                           "[[case]]\nname = \"learned\"\nstop = 120\n"
                           "learned = [\"1 l513 ctlstart ctlmark\"]\n"
                           "[[case]]\nname = \"not learned\"\nstop = 120\n"
                           "not_learned = [\"l513 ctlstart ?x\"]\n");
  const Ran r = run_test(scratch, {"demo", "-j", "1"});
  EXPECT_EQ(r.status, 1) << r.out;
  struct Case {
    const char* name;
    const char* failure;  // what the failure says, or "" when the case passes
  } cases[] = {
      {"stop", ""},
      {"one before",
       "TESTS.toml:8: expected the run ends at cycle 119\n  happened: it ended at cycle 120"},
      {"script", ""},
      {"learned", ""},
      {"not learned",
       "TESTS.toml:20: expected not learned: l513 ctlstart ?x\n  happened: learned at cycle 3: "
       "1 l513 ctlstart ctlmark 0"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(r.out.find(std::string(*c.failure ? "FAIL " : "ok   ") + c.name + " ("),
              std::string::npos)
        << c.name << "\n"
        << r.out;
    if (*c.failure) {
      EXPECT_NE(r.out.find(c.failure), std::string::npos) << c.name << "\n" << r.out;
    }
  }
}

// Cases run side by side finish in any order; their lines come in the order of the file
// (here the first case runs far longer than the others), and so do the JUnit testcases.
TEST(TarnixTest, ResultsComeInTheOrderOfTheFileWhateverFinishesFirst) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  test_support::write_file(demo / "TESTS.toml",
                           "[[case]]\nname = \"a long one\"\nstop = 100000\n"
                           "[[case]]\nname = \"b\"\nstop = 5\n"
                           "[[case]]\nname = \"c\"\nstop = 5\nexit = 3\n"
                           "[[case]]\nname = \"d\"\nstop = 5\n");
  const Ran r = run_test(scratch, {"demo", "-j", "4", "--junit", "results.xml"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  std::vector<std::string> heads;
  for (size_t at = 0; at < r.out.size();) {
    const size_t end = r.out.find('\n', at);
    const std::string line = r.out.substr(at, end - at);
    if (line.rfind("ok   ", 0) == 0 || line.rfind("FAIL ", 0) == 0) {
      heads.push_back(line.substr(0, line.find(" (")));
    }
    at = end + 1;
  }
  EXPECT_EQ(heads, (std::vector<std::string>{"ok   a long one", "ok   b", "FAIL c", "ok   d"}))
      << r.out;
  const std::string xml = scratch.read("results.xml");
  size_t last = 0;
  for (const char* name : {"\"a long one\"", "\"b\"", "\"c\"", "\"d\""}) {
    const size_t at = xml.find(std::string("name=") + name);
    ASSERT_NE(at, std::string::npos) << name << "\n" << xml;
    EXPECT_GT(at, last) << name << "\n" << xml;
    last = at;
  }
}

// The JUnit file holds each failure's whole reproduce command, as the console says it: a case
// name and a scratch folder with characters the shell and XML treat specially (& < > quotes,
// blanks, a letter beyond ASCII) come through escaped for XML and quoted for the shell, and
// the command, run by the shell, opens the case's run.
TEST(TarnixTest, JUnitHoldsTheWholeReproduceCommandEscaped) {
  TempDir scratch;
  const fs::path demo = copy_example(scratch, DEMO_DIR, "demo");
  const std::string name = "sky & <stars> \"quoted\" 'it' caf\xc3\xa9";
  std::string toml_name;
  for (char c : name) toml_name += c == '"' ? std::string("\\\"") : std::string(1, c);
  test_support::write_file(demo / "TESTS.toml",
                           "[[case]]\nname = \"" + toml_name + "\"\nstop = 40\nexit = 3\n");
  const fs::path odd = scratch.path() / "tmp & 'odd' <dir>";
  fs::create_directories(odd);
  Ran r;
  {
    const TmpdirIn tmp(odd);
    const int status =
        test_support::run_program(TEST_EXE, {"demo", "--junit", "results.xml"}, scratch.path(),
                                  scratch.path() / "out.txt", "", scratch.path() / "err.txt");
    r = {status, scratch.read("out.txt"), scratch.read("err.txt")};
  }
  ASSERT_EQ(r.status, 1) << r.out << r.err;
  const size_t at = r.out.find("  reproduce: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string line = r.out.substr(at, r.out.find('\n', at) + 1 - at);
  EXPECT_NE(line.find(", then at its prompt: goto end\n"), std::string::npos) << line;

  const int parsed = test_support::run_program(
      SYSTEM_PYTHON,
      {"-c",
       "import sys, xml.dom.minidom as m\n"
       "d = m.parse(sys.argv[1])\n"
       "for c in d.getElementsByTagName('testcase'):\n"
       "    sys.stdout.buffer.write(('name: ' + c.getAttribute('name') + '\\n').encode())\n"
       "    for f in c.getElementsByTagName('failure'):\n"
       "        sys.stdout.buffer.write(f.firstChild.data.encode())\n",
       "results.xml"},
      scratch.path(), scratch.path() / "parsed.txt");
  ASSERT_EQ(parsed, 0) << scratch.read("results.xml");
  const std::string xml_text = scratch.read("parsed.txt");
  EXPECT_EQ(xml_text.rfind("name: " + name + "\n", 0), 0u) << xml_text;
  EXPECT_NE(xml_text.find(line), std::string::npos) << line << "---\n" << xml_text;

  // The command as the shell runs it: into the kept run, and tarnix-debug on its script.
  const std::string command =
      line.substr(std::strlen("  reproduce: "),
                  line.find(", then at its prompt: ") - std::strlen("  reproduce: "));
  scratch.write("commands", "goto end\nquit\n");
  EXPECT_EQ(test_support::run_program("/bin/sh", {"-c", command}, scratch.path(),
                                      scratch.path() / "debug.txt",
                                      (scratch.path() / "commands").string()),
            0)
      << command;
  EXPECT_NE(scratch.read("debug.txt").find("the run ended at cycle 40 (the $ was read)"),
            std::string::npos)
      << command << "\n"
      << scratch.read("debug.txt");
}

}  // namespace
}  // namespace engram_test
