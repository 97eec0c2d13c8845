// The command line every program shares: --help and --version answer and touch no file; an
// unknown option or a stray argument is a usage error, exit 2, touching no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tarnix/version.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

struct Program {
  const char* name;
  const char* exe;
  std::vector<std::string> stray;  // arguments the program does not take
};

const Program kPrograms[] = {
    {"fennick", FENNICK_EXE, {".", "extra"}},
    {"lorvex", LORVEX_EXE, {"--", ".", "extra"}},
    {"tarnix-lint", LINT_EXE, {".", "extra"}},
    {"tarnix-run", RUN_EXE, {".", "SCRIPT", "extra"}},
    {"tarnix-graph", GRAPH_EXE, {".", "extra"}},
    {"tarnix-report", REPORT_EXE, {".", "extra"}},
    {"builtins-doc", BUILTINS_DOC_EXE, {"extra"}},
};

struct Ran {
  int status;
  std::string out, err;
  size_t files;  // in the folder afterwards, besides the captured output
};

// Runs the program in a folder holding an engram source, which none of these runs may touch.
Ran run(const Program& p, const std::vector<std::string>& args) {
  TempDir dir, capture;
  dir.write("ENGRAM.TXT", "4 main          always        main          (cat)\n");
  dir.write("SCRIPT", "1 $\n");
  Ran r;
  r.status =
      run_program(p.exe, args, dir.path(), capture.path() / "out", "", capture.path() / "err");
  r.out = read_file(capture.path() / "out");
  r.err = read_file(capture.path() / "err");
  r.files = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
  return r;
}

class CommandLine : public testing::TestWithParam<Program> {};

TEST_P(CommandLine, HelpSaysFilesOptionsAndExitStatus) {
  const Ran r = run(GetParam(), {"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* part : {"Usage: ", "Reads", "Exit status", "--version"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
  }
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.files, 2u);
}

TEST_P(CommandLine, VersionIsTheProjects) {
  const Ran r = run(GetParam(), {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(GetParam().name) + " " + TARNIX_VERSION + "\n");
  EXPECT_EQ(r.files, 2u);
}

// Help that cannot be written (standard output on a full disk) is a failure, said on standard
// error, not an answer; so is the reference of the built-ins, which fills the output's buffer
// many times before the end (the reason is kept from the first write that failed).
TEST_P(CommandLine, OutputThatCannotBeWrittenIsAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::vector<std::vector<std::string>> commands = {{"--help"}};
  if (std::string(GetParam().name) == "builtins-doc") commands.push_back({});
  for (const std::vector<std::string>& args : commands) {
    TempDir dir;
    const test_support::Said said = test_support::run_on_disk(GetParam().exe, args, dir.path(),
                                                              {std::nullopt, true}, dir.path());
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.err, std::string(GetParam().name) +
                            ": cannot write standard output: No space left on device\n");
  }
}

TEST_P(CommandLine, UnknownOptionOrStrayArgumentIsAUsageError) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, GetParam().stray}) {
    const Ran r = run(GetParam(), args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string(GetParam().name) + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nUsage: " + std::string(GetParam().name)), std::string::npos) << r.err;
    EXPECT_EQ(r.files, 2u) << args.back();
  }
}

// A flag takes no value: CLI11 would take "--werror=1" and have "--werror=0" turn it off.
TEST(CommandLine, FlagGivenAValueIsAUsageError) {
  const auto named = [](const std::string& name) {
    return std::find_if(std::begin(kPrograms), std::end(kPrograms),
                        [&name](const Program& p) { return p.name == name; });
  };
  const Program& lint = *named("tarnix-lint");
  const Program& graph = *named("tarnix-graph");
  const std::pair<const Program*, const char*> kFlags[] = {{&lint, "--werror=1"},
                                                           {&lint, "--werror=true"},
                                                           {&graph, "--learned=0"},
                                                           {&lint, "--help=1"}};
  for (const auto& [program, arg] : kFlags) {
    const Ran r = run(*program, {arg});
    const std::string flag = std::string(arg).substr(0, std::string(arg).find('='));
    EXPECT_EQ(r.status, 2) << arg;
    EXPECT_EQ(r.out, "") << arg;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              std::string(program->name) + ": " + flag + " takes no value: " + arg);
    EXPECT_EQ(r.files, 2u) << arg;
  }
}

// A mistyped option is named with the option it may have meant, in every program, since all
// read their command line through the same handling; several are named in the order typed.
// Nothing is run and no file touched.
TEST(CommandLine, MistypedOptionsSayWhatTheyMayHaveMeant) {
  struct Typo {
    Program program;
    std::vector<std::string> args;
    std::string first_line;  // after "NAME: "
  };
  const Program fennick{"fennick", FENNICK_EXE, {}}, lorvex{"lorvex", LORVEX_EXE, {}},
      lint{"tarnix-lint", LINT_EXE, {}}, run_{"tarnix-run", RUN_EXE, {}},
      graph{"tarnix-graph", GRAPH_EXE, {}}, report{"tarnix-report", REPORT_EXE, {}},
      doc{"builtins-doc", BUILTINS_DOC_EXE, {}}, tarnix{"tarnix", TARNIX_EXE, {}},
      replay{"tarnix-replay", REPLAY_EXE, {}}, exporter{"tarnix-export", EXPORT_EXE, {}},
      debug{"tarnix-debug", DEBUG_EXE, {}};
  const Typo kTypos[] = {
      {fennick, {"--verison"}, "unknown option --verison: did you mean --version?"},
      {lorvex, {"--hlep"}, "unknown option --hlep: did you mean --help?"},
      {lint, {".", "--werorr"}, "unknown option --werorr: did you mean --werror?"},
      {run_, {".", "--verbsoe"}, "unknown option --verbsoe: did you mean --verbose?"},
      // tarnix-run reads the engine's options after -- with the same handling.
      {run_,
       {".", "--", "--chekpoint", "s"},
       "unknown option --chekpoint: did you mean --checkpoint?"},
      {graph, {"--lerned"}, "unknown option --lerned: did you mean --learned?"},
      {report, {"--recrod", "r"}, "unknown option --recrod: did you mean --record?"},
      {doc, {"--outptu", "o"}, "unknown option --outptu: did you mean --output?"},
      {tarnix, {"--chekpoint", "s"}, "unknown option --chekpoint: did you mean --checkpoint?"},
      {replay, {"SCRIPT", "--resum", "s"}, "unknown option --resum: did you mean --resume?"},
      {exporter, {"--versoin"}, "unknown option --versoin: did you mean --version?"},
      {debug, {"--consle", "c"}, "unknown option --consle: did you mean --console?"},
      // The only option a word begins.
      {graph, {"--prog"}, "unknown option --prog: did you mean --programs?"},
      // Several, in the order typed, each with its own suggestion or none; a value after a
      // known option is not taken for one.
      {tarnix,
       {"--evry", "5", "--bogus", "--record", "-r", "--chekpoint", "s"},
       "unknown options --evry (did you mean --every?), --bogus, --chekpoint (did you mean "
       "--checkpoint?)"},
      // Nothing close: no guess, and a short option is not stretched into another.
      {lint, {"--zzz"}, "unknown option --zzz"},
      {report, {"-x"}, "unknown option -x"},
  };
  for (const Typo& t : kTypos) {
    const std::string shown = t.program.name + (" " + testing::PrintToString(t.args));
    const Ran r = run(t.program, t.args);
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string(t.program.name) + ": " + t.first_line)
        << shown;
    EXPECT_NE(r.err.find("\nUsage: "), std::string::npos) << shown;
    EXPECT_EQ(r.files, 2u) << shown;
  }
}

// Only the command line itself is a usage error. A file it names that is missing, cannot be read
// or is refused is the work failing, exit status 1, whenever it is found: one line on standard
// error naming the program and the file, no usage, and, found before anything runs, no file
// written.
TEST(CommandLine, AFileThatCannotBeReadIsTheWorkFailingNotAUsageError) {
  struct Refused {
    const char* name;
    const char* exe;
    std::vector<std::string> args;
    std::string first_line;  // after "NAME: "
  };
  const Refused kRefused[] = {
      {"tarnix-replay",
       REPLAY_EXE,
       {"missing"},
       "cannot read script missing: No such file or directory"},
      {"tarnix-replay", REPLAY_EXE, {"folder"}, "cannot read script folder: Is a directory"},
      {"tarnix-replay",
       REPLAY_EXE,
       {"bad"},
       "script bad, line 1: does not start with a cycle number"},
      // After `--` an option's name is a script's.
      {"tarnix-replay",
       REPLAY_EXE,
       {"--", "--help"},
       "cannot read script --help: No such file or directory"},
      {"tarnix-debug",
       DEBUG_EXE,
       {"bad"},
       "script bad, line 1: does not start with a cycle number"},
      {"tarnix-debug",
       DEBUG_EXE,
       {"--console", "folder"},
       "cannot write the console text to folder: Is a directory"},
      // tarnix-run checks what it hands on before any step runs, as the engine would.
      {"tarnix-run", RUN_EXE, {"missing"}, "missing: No such file or directory"},
      {"tarnix-run", RUN_EXE, {"bad"}, "bad is not a folder"},
      {"tarnix-run",
       RUN_EXE,
       {".", "missing"},
       "cannot read script missing: No such file or directory"},
      {"tarnix-run",
       RUN_EXE,
       {".", "bad"},
       "script bad, line 1: does not start with a cycle number"},
      {"tarnix-lint", LINT_EXE, {"missing"}, "missing: No such file or directory"},
      {"tarnix-lint", LINT_EXE, {"bad"}, "bad is not a folder"},
      {"tarnix-sweep",
       SWEEP_EXE,
       {"missing.toml"},
       "cannot read the plan missing.toml: No such file or directory"},
      {"tarnix-sweep", SWEEP_EXE, {"folder"}, "cannot read the plan folder: not a file"},
      {"tarnix-export", EXPORT_EXE, {"missing", "."}, "missing: No such file or directory"},
      {"tarnix-report",
       REPORT_EXE,
       {"missing"},
       "cannot read missing/LRN.TXT: No such file or directory"},
      {"tarnix-graph",
       GRAPH_EXE,
       {"missing"},
       "cannot read missing/LRN.TXT: No such file or directory"},
  };
  for (const Refused& c : kRefused) {
    const std::string shown = c.name + (" " + testing::PrintToString(c.args));
    TempDir dir, capture;
    dir.write("bad", "not a cycle\n");
    fs::create_directory(dir.path() / "folder");
    const int status = run_program(c.exe, c.args, dir.path(), capture.path() / "out", "/dev/null",
                                   capture.path() / "err");
    const std::string err = read_file(capture.path() / "err");
    EXPECT_EQ(status, 1) << shown;
    EXPECT_EQ(err, std::string(c.name) + ": " + c.first_line + "\n") << shown;
    EXPECT_EQ(read_file(capture.path() / "out"), "") << shown;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << shown;
  }
}

// Every program's help fits a terminal of 80 columns, and names what it takes in words.
TEST(CommandLine, EveryHelpFitsEightyColumns) {
  const std::pair<const char*, const char*> programs[] = {
      {"fennick", FENNICK_EXE},           {"lorvex", LORVEX_EXE},
      {"tarnix-lint", LINT_EXE},          {"tarnix-run", RUN_EXE},
      {"tarnix-graph", GRAPH_EXE},        {"tarnix-report", REPORT_EXE},
      {"builtins-doc", BUILTINS_DOC_EXE}, {"tarnix", TARNIX_EXE},
      {"tarnix-replay", REPLAY_EXE},      {"tarnix-export", EXPORT_EXE},
      {"tarnix-debug", DEBUG_EXE},        {"tarnix-sweep", SWEEP_EXE},
      {"tarnix-diff", DIFF_EXE},          {"tarnix-test", TEST_EXE}};
  for (const auto& [name, exe] : programs) {
    const Ran r = run({name, exe, {}}, {"--help"});
    EXPECT_EQ(r.status, 0) << name;
    size_t at = 0, lines = 0;
    while (at < r.out.size()) {
      const size_t end = r.out.find('\n', at);
      const std::string line = r.out.substr(at, end - at);
      EXPECT_LE(line.size(), 80u) << name << ": " << line;
      at = end + 1;
      ++lines;
    }
    EXPECT_GT(lines, 5u) << name;
    // A type or a check CLI11 would name beside an argument ("DIR TEXT:DIR ...").
    EXPECT_EQ(r.out.find("TEXT:"), std::string::npos) << name << "\n" << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                           std::string name = info.param.name;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
