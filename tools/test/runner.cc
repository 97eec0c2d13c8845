#include "tools/test/runner.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "formats/atomic_file.h"
#include "formats/folder_hints.h"
#include "tools/diff/run_view.h"
#include "tools/test/case_run.h"
#include "tools/test/cases.h"
#include "tools/test/checks.h"
#include "tools/test/expectation_names.h"
#include "tools/test/junit.h"
#include "tools/test/snapshot.h"

namespace engram_test {

namespace fs = std::filesystem;

namespace {

struct Job {
  size_t suite = 0;
  const Case* c = nullptr;
  int from = -1;  // the job it starts from
  fs::path dir;
  bool started = false, done = false;
  bool ran = false;           // its run left a saved state to start from
  bool started_from = false;  // a later case starts from it: its state is saved
  std::optional<Result> result;
};

std::string tmp_root(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/tarnix-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a scratch folder " + pattern + ": " + std::strerror(errno);
    return "";
  }
  return pattern;
}

std::string shown_time(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

class Session {
 public:
  Session(const Options& o, std::vector<Suite>& suites, std::vector<Engram>& engrams,
          std::ostream& out)
      : o_(o), suites_(suites), engrams_(engrams), out_(out) {}

  void add(Job job) { jobs_.push_back(std::move(job)); }
  std::vector<Job>& jobs() { return jobs_; }

  void run(int threads) {
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back([this] { work(); });
    for (auto& t : pool) t.join();
    if (o_.progress) out_ << "\r\033[K" << std::flush;
    for (Job& j : jobs_) {
      if (j.result) results.push_back(std::move(*j.result));
    }
  }

  // The results in the order of the cases in the files, whatever order they finished in.
  std::vector<Result> results;
  // Why the cases could not all be run (a scratch file that could not be written); "" when
  // they were.
  const std::string& trouble() const { return trouble_; }

 private:
  // The next job whose case it starts from is done; nullptr when none is left at all, or once
  // there is trouble.
  Job* take(std::unique_lock<std::mutex>& lock) {
    for (;;) {
      if (!trouble_.empty()) return nullptr;
      bool left = false;
      for (Job& j : jobs_) {
        if (j.started) continue;
        left = true;
        if (j.from >= 0 && !jobs_[static_cast<size_t>(j.from)].done) continue;
        j.started = true;
        return &j;
      }
      if (!left) return nullptr;
      wake_.wait(lock);
    }
  }

  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (Job* j = take(lock)) {
      if (o_.progress) {
        out_ << "\r\033[K[" << finished_ << "/" << jobs_.size() << "] " << j->c->name << std::flush;
      }
      lock.unlock();
      Result r;
      std::string trouble;
      // Nothing may leave a worker thread: an exception there would end the program.
      try {
        r = run_job(*j, trouble);
      } catch (const std::exception& e) {
        trouble = e.what();
      }
      lock.lock();
      j->done = true;
      ++finished_;
      if (trouble.empty()) {
        j->result = std::move(r);
        // Said in the files' order: each case once those before it are said.
        while (shown_ < jobs_.size() && jobs_[shown_].result) report(*jobs_[shown_++].result);
      } else if (trouble_.empty()) {
        trouble_ = "case \"" + j->c->name + "\": " + trouble;
      }
      wake_.notify_all();
    }
  }

  // A case's result; when it could not be run (its scratch files could not be written), no
  // result and the reason in `trouble`.
  Result run_job(Job& j, std::string& trouble) {
    const auto start = std::chrono::steady_clock::now();
    const Suite& suite = suites_[j.suite];
    const Case& c = *j.c;
    Result r{suite.dir.string(), c.name, false, 0, {}, ""};
    const Engram& engram = engrams_[j.suite];
    if (!engram.lint_errors.empty() || !engram.trouble.empty()) {
      r.failures.push_back(
          {c.line, "an engram that compiles",
           engram.lint_errors.empty() ? engram.trouble : "tarnix-lint found errors:", 0,
           engram.lint_errors});
    } else {
      check(j, suite, engram, r, trouble);
    }
    r.ok = r.failures.empty();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
  }

  void check(Job& j, const Suite& suite, const Engram& engram, Result& r, std::string& trouble) {
    const Case& c = *j.c;
    fs::path from_dir;
    if (j.from >= 0) {
      const Job& from = jobs_[static_cast<size_t>(j.from)];
      if (!from.ran) {
        r.failures.push_back(
            {c.line, "the run of case \"" + c.from + "\" to start from", "it did not run", 0, ""});
        return;
      }
      from_dir = from.dir;
    }
    // The saved state costs a write and a read: only registers and later cases need it.
    const bool with_state = j.started_from || !c.registers.empty();
    const CaseRun run = run_case(o_.bin, engram, suite, c, j.dir, from_dir, with_state);
    if (!run.unwritten.empty()) {
      trouble = run.unwritten;
      return;
    }
    if (!run.trouble.empty()) {
      r.failures.push_back({c.line, "a run of the case", run.trouble, 0, ""});
      return;
    }
    j.ran = fs::exists(j.dir / run_diff::kStateName);
    run_diff::RunView view;
    std::string error;
    if (!run_diff::load_run(j.dir, view, error, !c.registers.empty())) {
      r.failures.push_back({c.line, "a run of the case", error, 0, ""});
      return;
    }
    // The case's own run wrote both: a record that does not match its dumps is a run that
    // could not write them.
    if (view.record_left_out) {
      r.failures.push_back({c.line, "a run of the case", view.record_note, 0, ""});
      return;
    }
    r.failures = check_run(c, view, run.status);
    if (c.snapshot) {
      const fs::path approved = suite.dir / "approved" / file_name_of(c.name);
      if (o_.update) {
        if (!update_approved(view, j.dir, approved, trouble)) return;
      } else if (auto f = check_snapshot(c, view, approved)) {
        r.failures.push_back(std::move(*f));
      }
    }
    std::stable_sort(r.failures.begin(), r.failures.end(),
                     [](const Failure& a, const Failure& b) { return a.line < b.line; });
    if (!r.failures.empty()) {
      r.repro = "cd " + tarnix::shell_word(j.dir.string()) + " && " +
                tarnix::shell_word((o_.bin / "tarnix-debug").string()) +
                " SCRIPT --console DEBUG-CONSOLE.TXT";
    }
  }

  // One line a case; for a failure, each expectation that did not hold and how to see it.
  void report(const Result& r) {
    if (o_.progress) out_ << "\r\033[K";
    const bool several = o_.dirs.size() > 1;
    out_ << (r.ok ? "ok   " : "FAIL ") << (several ? r.folder + ": " : "") << r.name << " ("
         << shown_time(r.seconds) << ")\n";
    for (const Failure& f : r.failures) out_ << "  " << failure_text(r.folder, f, r.repro);
    out_ << std::flush;
  }

  const Options& o_;
  std::vector<Suite>& suites_;
  std::vector<Engram>& engrams_;
  std::ostream& out_;
  std::vector<Job> jobs_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string trouble_;
  size_t finished_ = 0;  // jobs done
  size_t shown_ = 0;     // jobs whose result is said
};

// The jobs of a suite that pass the filter, and the cases they start from.
void add_jobs(Session& session, const Suite& suite, size_t index, const Options& o,
              const fs::path& root) {
  std::vector<int> job_of(suite.cases.size(), -1);
  std::vector<bool> wanted(suite.cases.size(), false);
  for (size_t i = suite.cases.size(); i-- > 0;) {
    if (o.filter.empty() || suite.cases[i].name.find(o.filter) != std::string::npos)
      wanted[i] = true;
    if (!wanted[i] || suite.cases[i].from.empty()) continue;
    for (size_t k = 0; k < i; ++k) {
      if (suite.cases[k].name == suite.cases[i].from) wanted[k] = true;
    }
  }
  for (size_t i = 0; i < suite.cases.size(); ++i) {
    if (!wanted[i]) continue;
    const Case& c = suite.cases[i];
    Job job;
    job.suite = index;
    job.c = &c;
    for (size_t k = 0; k < i && !c.from.empty(); ++k) {
      if (suite.cases[k].name != c.from) continue;
      job.from = job_of[k];
      session.jobs()[static_cast<size_t>(job_of[k])].started_from = true;
    }
    job.dir = root / (std::to_string(index) + "-" + std::to_string(i) + "-" + file_name_of(c.name));
    job_of[i] = static_cast<int>(session.jobs().size());
    session.add(std::move(job));
  }
}

}  // namespace

int run_tests(const Options& o, std::ostream& out, std::ostream& err) {
  std::vector<Suite> suites(o.dirs.size());
  for (size_t i = 0; i < o.dirs.size(); ++i) read_suite(o.dirs[i], suites[i]);
  std::string error;
  const fs::path root = tmp_root(error);
  if (root.empty()) {
    for (const Suite& suite : suites) err << findings_text(suite);
    err << "tarnix-test: " << error << "\n";
    return 2;
  }
  // Scratch files that could not be written (a full disk) are no result of any case: the run
  // stops, its scratch folder goes, and the reason is said.
  std::error_code ec;
  auto trouble = [&](const std::string& why) {
    fs::remove_all(root, ec);
    err << "tarnix-test: " << why << "\n";
    return 2;
  };
  // The nodes the cases name are looked up in the compiled engram, so that a misspelt one is
  // said with the file's other mistakes, before any case runs.
  std::vector<Engram> engrams(suites.size());
  bool mistaken = false;
  for (size_t i = 0; i < suites.size(); ++i) {
    Suite& suite = suites[i];
    if (!suite.cases.empty()) {
      engrams[i] = prepare_engram(o.bin, suite, root / ("engram-" + std::to_string(i)));
      if (!engrams[i].unwritten.empty()) return trouble(engrams[i].unwritten);
      engram_model::RunFolder names;
      if (engrams[i].lint_errors.empty() && engrams[i].trouble.empty() &&
          engram_model::load_run_folder(engrams[i].base, names, error)) {
        check_node_names(names, suite);
      }
    }
    err << findings_text(suite);
    mistaken = mistaken || has_errors(suite);
  }
  if (mistaken) {
    fs::remove_all(root, ec);
    return 2;
  }
  Session session(o, suites, engrams, out);
  for (size_t i = 0; i < suites.size(); ++i) add_jobs(session, suites[i], i, o, root);
  const int threads = std::max(1, std::min<int>(o.jobs, static_cast<int>(session.jobs().size())));
  session.run(threads);
  if (!session.trouble().empty()) return trouble(session.trouble());

  int passed = 0, failed = 0;
  for (const Result& r : session.results) (r.ok ? passed : failed)++;
  // Passing runs go; failing ones stay for the reproducing command.
  for (const Job& j : session.jobs()) {
    bool ok = true;
    for (const Result& r : session.results) {
      if (r.folder == suites[j.suite].dir.string() && r.name == j.c->name) ok = r.ok;
    }
    if (ok) fs::remove_all(j.dir, ec);
  }
  if (failed == 0) {
    fs::remove_all(root, ec);
  } else {
    out << "the failing cases' runs are kept in " << root.string() << "\n";
  }
  if (!o.junit.empty()) {
    std::string error;
    if (!tarnix::write_file_atomically(o.junit, junit_xml(o.dirs, session.results), error)) {
      err << "tarnix-test: cannot write " << o.junit << ": " << error << "\n";
      return 2;
    }
  }
  out << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace engram_test
