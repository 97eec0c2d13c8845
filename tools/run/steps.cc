#include "tools/run/steps.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string_view>

#include "host/cli/standard_output.h"
#include "host/run_options.h"
#include "host/spawn.h"

namespace run {
namespace {

// The argument vector of a step; it points into `step`, which must outlive it.
std::vector<char*> argv_of(const std::vector<std::string>& step) {
  std::vector<char*> argv;
  for (const std::string& part : step) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Passes on the lines of a child's output to `out`, leaving out lines of bare numbers.
class NumberFilter {
 public:
  explicit NumberFilter(std::ostream& out) : out_(out) {}
  void take(std::string_view piece) {
    pending_.append(piece);
    size_t end = 0;
    while ((end = pending_.find('\n')) != std::string::npos) {
      const std::string line = pending_.substr(0, end + 1);
      pending_.erase(0, end + 1);
      if (!bare_numbers(line)) out_ << line;
    }
  }
  void finish() {
    if (!pending_.empty() && !bare_numbers(pending_)) out_ << pending_;
    out_.flush();
  }

 private:
  std::ostream& out_;
  std::string pending_;
};

// Runs one preparation step and waits for it; its exit status, or 128 + a signal.
int run_child(const Plan& plan, const Step& step, std::ostream& out) {
  tarnix_process::Command c{.program = plan.bin / step.words[0],
                            .args = {step.words.begin() + 1, step.words.end()},
                            .keep_input = true};
  std::string error;
  int status = 0;
  if (step.hide_numbers) {
    NumberFilter filter(out);
    status = tarnix_process::run_capturing(
        c, [&filter](std::string_view piece) { filter.take(piece); }, error);
    if (error.empty()) filter.finish();
  } else {
    status = tarnix_process::run(c, error);
  }
  if (!error.empty()) std::cerr << "tarnix-run: " << error << "\n";
  return status;
}

std::string shown(const std::vector<std::string>& step) {
  std::string text;
  for (const std::string& part : step) text += (text.empty() ? "" : " ") + part;
  return text;
}

}  // namespace

bool bare_numbers(const std::string& line) {
  return line.find_first_of("0123456789") != std::string::npos &&
         line.find_first_not_of(" -0123456789\r\n") == std::string::npos;
}

std::vector<Step> compile_steps(const Plan& plan) {
  if (!std::filesystem::exists(plan.dir / "ENGRAM.TXT")) return {};
  // Each step runs where the user is, on the folder as named: the checker's findings name
  // files an editor opened there can jump to, the messages of all three name the folder as
  // the user does, and each step said is a command the user can type again. lorvex lists the
  // node numbers of every line it compiles: hundreds of lines that would bury the steps and
  // the checker's findings, so only its other lines (its title, its errors) are shown unless
  // asked for.
  return {{{"fennick", plan.typed_dir}},
          {{"tarnix-lint", plan.typed_dir}},
          {{"lorvex", plan.typed_dir}, !plan.verbose}};
}

std::vector<std::string> engine_step(const Plan& plan, bool as_typed) {
  std::vector<std::string> step;
  if (plan.script.empty()) {
    step.push_back("tarnix");
  } else {
    step = {"tarnix-replay", as_typed ? plan.typed_script : plan.script};
  }
  const std::vector<std::string>& options = as_typed ? plan.typed_options : plan.engine_options;
  step.insert(step.end(), options.begin(), options.end());
  return step;
}

int run_plan(const Plan& plan, std::ostream& out) {
  const auto steps = compile_steps(plan);
  if (steps.empty() && !plan.resumes && !std::filesystem::exists(plan.dir / "LRN.TXT")) {
    std::cerr << "tarnix-run: neither ENGRAM.TXT nor LRN.TXT in " << plan.typed_dir
              << ": nothing to compile or run (an engram folder holds ENGRAM.TXT, ARY.TXT, "
                 "VIS.TXT, VIS1.TXT and PARAM.TXT)\n";
    return 1;
  }
  if (steps.empty())
    out << "tarnix-run: no ENGRAM.TXT in " << plan.typed_dir
        << ": running the compiled engram as it is\n";
  for (const Step& step : steps) {
    out << "tarnix-run: " << shown(step.words) << std::endl;
    const int status = run_child(plan, step, out);
    if (status != 0) {
      out << "tarnix-run: " << step.words[0] << " failed (exit status " << status
          << "): fix the folder and run again" << std::endl;
      return status;
    }
  }
  if (::chdir(plan.dir.c_str()) != 0) {
    std::cerr << "tarnix-run: cannot enter " << plan.typed_dir << ": " << std::strerror(errno)
              << "\n";
    return 1;
  }
  // The engine runs in DIR: its messages name that folder as the user did.
  ::setenv(tarnix::kFolderVariable, plan.typed_dir.c_str(), 1);
  const std::vector<std::string> engine = engine_step(plan);
  out << "tarnix-run: " << shown(engine_step(plan, true)) << " in " << plan.typed_dir << std::endl;
  // Once replaced by the engine, this program cannot say that its own lines were lost.
  if (tarnix_cli::checked_output(0) != 0) return 1;
  const std::string path = (plan.bin / engine[0]).string();
  std::vector<char*> argv = argv_of(engine);
  ::execv(path.c_str(), argv.data());
  std::cerr << "tarnix-run: cannot start " << path << ": " << std::strerror(errno) << "\n";
  return 127;
}

}  // namespace run
