#include "tools/test/snapshot.h"

#include "formats/atomic_file.h"
#include "formats/text_file.h"
#include "tools/diff/compare.h"

namespace engram_test {

namespace fs = std::filesystem;

namespace {

// What an approved run keeps: the two compared texts and what the comparison reads.
constexpr const char* kKept[] = {"CONSOLE.TXT", "RECORD.jsonl", "ENGOUT.TXT",     "LRN.TXT",
                                 "LOG.TXT",     "WORD.TXT",     "REGRESSION.TXT", "VISOUT.TXT"};
constexpr const char* kTable = "TABLE.TXT";

}  // namespace

std::string table_in_words(const run_diff::RunView& run) {
  std::string text;
  const auto& table = run.table();
  for (size_t j = 0; j < table.size(); ++j) {
    text += std::to_string(j) + ": " + run_diff::line_in_words(run.folder, table[j]) + "\n";
  }
  return text;
}

bool update_approved(const run_diff::RunView& run, const fs::path& case_dir,
                     const fs::path& approved, std::string& error) {
  std::error_code ec;
  fs::remove_all(approved, ec);
  fs::create_directories(approved, ec);
  if (ec) {
    error = "cannot write " + approved.string() + ": " + ec.message();
    return false;
  }
  for (const char* name : kKept) {
    if (!fs::exists(case_dir / name)) continue;
    fs::copy_file(case_dir / name, approved / name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot write " + (approved / name).string() + ": " + ec.message();
      return false;
    }
  }
  if (tarnix::write_file_atomically((approved / kTable).string(), table_in_words(run), error)) {
    return true;
  }
  error = "cannot write " + (approved / kTable).string() + ": " + error;
  return false;
}

std::optional<Failure> check_snapshot(const Case& c, const run_diff::RunView& run,
                                      const fs::path& approved) {
  const std::string expected =
      "the console text and the final table equal " + approved.string() + "/";
  run_diff::RunView was;
  std::string error;
  if (!fs::exists(approved / kTable) || !run_diff::load_run(approved, was, error)) {
    return Failure{c.snapshot_line, expected,
                   "there is no approved copy: run tarnix-test --update to write it", 1, ""};
  }
  const auto approved_table = tarnix::read_file(approved / kTable).value_or("");
  const bool same_console = was.console.value_or("") == run.console.value_or("");
  const bool same_table = approved_table == table_in_words(run);
  if (same_console && same_table) return std::nullopt;
  const run_diff::Comparison diff = run_diff::compare_runs(was, run, "approved", "this run");
  std::string happened = !same_console && !same_table ? "the console text and the table differ"
                         : !same_console              ? "the console text differs"
                                                      : "the table differs";
  int64_t cycle = 1;
  const size_t at = diff.text.find("first difference at cycle ");
  if (at != std::string::npos) cycle = std::stoll(diff.text.substr(at + 26));
  return Failure{c.snapshot_line, expected, happened, cycle, diff.text};
}

}  // namespace engram_test
