#include "tools/test/snapshot.h"

#include <cstdlib>
#include <cstring>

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

// Where this run shows that it parts from the approved one: the end of the first cycle whose
// record differs, or of the last both ran when one runs on; the run's end when that is the
// cycle that read the $ (it has no end of its own), or when the records do not say (the
// console text or the table alone differ).
Failure parting(Failure f, const std::string& comparison, const run_diff::RunView& run) {
  for (const char* said : {"first difference at cycle ", "first difference after cycle "}) {
    const size_t at = comparison.find(said);
    if (at == std::string::npos) continue;
    f.cycle = std::strtoll(comparison.c_str() + at + std::strlen(said), nullptr, 10);
    f.at_end = run.end_cycle && f.cycle >= *run.end_cycle;
    return f;
  }
  f.at_end = true;
  return f;
}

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
  // The copies are written into a folder beside the old ones, which it then replaces: a write
  // cut short (a full disk) leaves the old copies as they were, and no new folder.
  const fs::path fresh = approved.parent_path() / ("." + approved.filename().string() + ".new");
  const fs::path old = approved.parent_path() / ("." + approved.filename().string() + ".old");
  std::error_code ec;
  auto cannot = [&](const fs::path& file, const std::string& reason) {
    fs::remove_all(fresh, ec);
    error = "cannot write " + file.string() + ": " + reason;
    return false;
  };
  fs::remove_all(fresh, ec);
  fs::create_directories(fresh, ec);
  if (ec) return cannot(approved, ec.message());
  for (const char* name : kKept) {
    if (!fs::exists(case_dir / name)) continue;
    fs::copy_file(case_dir / name, fresh / name, ec);
    if (ec) return cannot(approved / name, ec.message());
  }
  if (!tarnix::write_file_in_place((fresh / kTable).string(), table_in_words(run), error)) {
    return cannot(approved / kTable, error);
  }
  fs::remove_all(old, ec);
  const bool had = fs::exists(approved);
  if (had) fs::rename(approved, old, ec);
  if (ec) return cannot(approved, ec.message());
  fs::rename(fresh, approved, ec);
  if (ec) {
    const std::string reason = ec.message();
    if (had) fs::rename(old, approved, ec);
    return cannot(approved, reason);
  }
  fs::remove_all(old, ec);
  return true;
}

std::optional<Failure> check_snapshot(const Case& c, const run_diff::RunView& run,
                                      const fs::path& approved) {
  const std::string expected =
      "the console text and the final table equal " + approved.string() + "/";
  run_diff::RunView was;
  std::string error;
  if (!fs::exists(approved / kTable) || !run_diff::load_run(approved, was, error)) {
    return Failure{c.snapshot_line, expected,
                   "there is no approved copy: run tarnix-test --update to write it", 0, ""};
  }
  const auto approved_table = tarnix::read_file(approved / kTable).value_or("");
  const bool same_console = was.console.value_or("") == run.console.value_or("");
  const bool same_table = approved_table == table_in_words(run);
  if (same_console && same_table) return std::nullopt;
  const run_diff::Comparison diff = run_diff::compare_runs(was, run, "approved", "this run");
  std::string happened = !same_console && !same_table ? "the console text and the table differ"
                         : !same_console              ? "the console text differs"
                                                      : "the table differs";
  return parting({c.snapshot_line, expected, happened, 0, diff.text}, diff.text, run);
}

}  // namespace engram_test
