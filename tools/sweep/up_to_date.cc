#include "tools/sweep/up_to_date.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tools/sweep/database.h"
#include "tools/sweep/gather.h"
#include "tools/sweep/lock.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

// The database's runs and columns are those a gather of `plan` writes: another plan given the
// same folder, or a database of another version of the sweep, is gathered anew.
bool holds_the_plans_runs(const Plan& plan, const fs::path& db_path) {
  try {
    Database db(db_path, true);
    std::vector<std::string> ids, columns;
    Statement rows(db, "SELECT id FROM runs ORDER BY id");
    while (rows.next()) ids.push_back(rows.text(0));
    Statement names(db, "SELECT name FROM pragma_table_info('runs')");
    while (names.next()) columns.push_back(names.text(0));
    std::vector<std::string> planned;
    for (const Run& run : plan.runs) planned.push_back(run.id);
    std::sort(planned.begin(), planned.end());
    // An older gather's printed table lacks the columns the page reads.
    Statement printed(db, "SELECT sql FROM sqlite_master WHERE name = 'printed'");
    const bool printed_as_now = printed.next() && printed.text(0) == kPrintedTable;
    return ids == planned && columns == runs_columns(plan) && printed_as_now;
  } catch (const DatabaseError&) {
    return false;
  }
}

}  // namespace

fs::file_time_type reading_begins(const fs::path& scratch, std::error_code& ec) {
  const fs::file_time_type made = fs::last_write_time(scratch, ec);
  if (ec) return made;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Touched now, by the file system's clock, as a write would be.
    std::error_code touched;
    if (::utimensat(AT_FDCWD, scratch.c_str(), nullptr, 0) != 0) break;
    const fs::file_time_type now = fs::last_write_time(scratch, touched);
    if (touched) break;
    if (now > made) return made;
  }
  // A file written in the tick the scratch file was made in then counts as newer.
  return made - fs::file_time_type::duration(1);
}

bool gathered_already(const Plan& plan, const Layout& layout) {
  const fs::path db = layout.out / kDatabaseFile;
  std::error_code ec;
  const fs::file_time_type gathered = fs::last_write_time(db, ec);
  if (ec) return false;
  // Missing, or not known, is newer.
  const auto newer = [gathered](const fs::path& p) {
    std::error_code e;
    const fs::file_time_type t = fs::last_write_time(p, e);
    return e || t > gathered;
  };
  const fs::file_time_type paged = fs::last_write_time(layout.out / kPageFile, ec);
  if (ec || paged <= gathered) return false;
  if (newer(layout.out / "runs")) return false;
  for (const Run& run : plan.runs) {
    const fs::path dir = run_dir(layout, run);
    if (!finished(dir) || newer(dir)) return false;
    for (fs::directory_iterator e(dir, ec); !ec && e != fs::directory_iterator(); e.increment(ec)) {
      const fs::path name = e->path().filename();
      if (name != kLogFile && name != kLockFile && newer(e->path())) return false;
    }
    if (ec) return false;
  }
  return holds_the_plans_runs(plan, db);
}

}  // namespace sweep
