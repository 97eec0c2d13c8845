/*
 * Shared helpers for the sweep tests. They write a sample plan, run a program or the sweep in a
 * folder with its output captured to files, read the SQLite results back as text, and compute
 * where a plan's output and run folders lie. query() is the base that database_text() builds on.
 * sweep_plan() always passes plan.toml first, so tests write their plan under that name in the
 * folder.
 */
#include "tests/tools/sweep/sweep_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

#include "host/spawn.h"
#include "tests/support/support.h"

namespace sweep_test {

namespace fs = std::filesystem;

// 2 engrams × 2 scripts × 3 pntrig × 2 sequence × 1 fullmax = 24 runs. late.txt's line at 2500
// falls beyond the 900 cycles.
fs::path write_plan(const fs::path& dir) {
  // The demo answers each colour word; the remember engram learns what it is told.
  test_support::write_file(dir / "colours.txt", "100 sky\n300 grass\n500 snow\n");
  test_support::write_file(dir / "late.txt", "400 rose\n700 snow\n2500 sky\n");
  test_support::write_file(
      dir / "sweep.toml",
      "# two engrams, two scripts, three pn levels, two sound settings: 24 runs\n"
      "engrams = [\"" EXAMPLES_DIR "/demo\", \"" EXAMPLES_DIR
      "/remember\"]\n"
      "scripts = [\"colours.txt\", \"late.txt\"]\n"
      "cycles = 900\n"
      "[param]\n"
      "pntrig = [5, 10, 20]\n"
      "sequence = [0, 1]\n"
      "fullmax = 0\n");
  return dir / "sweep.toml";
}

// Each row becomes one line, its columns joined by '|' and SQL NULL written as NULL. No rows gives
// "". Open and prepare failures throw.
std::string query(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  // sqlite3_open_v2 can return a handle even when it fails, so that handle is closed before
  // throwing.
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(h);
    throw std::runtime_error("cannot open " + db.string());
  }
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &q, nullptr) != SQLITE_OK) {
    const std::string error = sqlite3_errmsg(h);
    sqlite3_close(h);
    throw std::runtime_error(sql + ": " + error);
  }
  std::string text;
  while (sqlite3_step(q) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(q); ++c) {
      if (c) text += '|';
      const auto* v = sqlite3_column_text(q, c);
      text += v ? reinterpret_cast<const char*>(v) : "NULL";
    }
    text += '\n';
  }
  sqlite3_finalize(q);
  sqlite3_close(h);
  return text;
}

// The schema, then every table in a fixed order. wall_time is left out of runs so two sweeps of
// the same plan give equal text. Within one cycle, rowid keeps the rows of learned and printed in
// the order they were inserted.
std::string database_text(const fs::path& db) {
  std::string text = query(db, "SELECT sql FROM sqlite_master ORDER BY name");
  std::string runs_columns;
  for (const std::string& line : {query(db, "SELECT name FROM pragma_table_info('runs')")}) {
    size_t at = 0;
    // query ends every row with '\n', so find always succeeds and the loop takes one column name
    // per line.
    while (at < line.size()) {
      const size_t end = line.find('\n', at);
      const std::string name = line.substr(at, end - at);
      if (name != "wall_time")
        runs_columns += (runs_columns.empty() ? "" : ", ") + ("\"" + name + "\"");
      at = end + 1;
    }
  }
  text += "runs\n" + query(db, "SELECT " + runs_columns + " FROM runs ORDER BY id");
  text += "cycles\n" + query(db, "SELECT * FROM cycles ORDER BY run, cycle");
  text += "learned\n" + query(db, "SELECT * FROM learned ORDER BY run, cycle, rowid");
  text += "printed\n" + query(db, "SELECT * FROM printed ORDER BY run, cycle, rowid");
  return text;
}

int run(const std::string& program, const std::vector<std::string>& args, const fs::path& dir,
        const std::string& name) {
  return test_support::run_program(program, args, dir, dir / (name + ".out"), "",
                                   dir / (name + ".err"));
}

// Each call overwrites said.out and said.err in dir. A failure to start the program shows as a
// test failure through the EXPECT, with no exception.
Said sweep_plan(const std::string& program, const fs::path& dir, std::vector<std::string> args,
                const std::vector<std::string>& environment) {
  args.insert(args.begin(), "plan.toml");
  tarnix_process::Command c{.program = program,
                            .args = args,
                            .dir = dir,
                            .out = dir / "said.out",
                            .errors = dir / "said.err"};
  c.environment = environment;
  std::string error;
  const int status = tarnix_process::run(c, error);
  EXPECT_EQ(error, "");
  return {status, test_support::read_file(dir / "said.out"),
          test_support::read_file(dir / "said.err")};
}

// canonical, so the path matches the absolute one the sweep itself names in its messages.
fs::path plan_out(const fs::path& dir) { return fs::canonical(dir) / "plan"; }

fs::path run_folder(const fs::path& dir, const std::string& id) {
  return plan_out(dir) / "runs" / id;
}

}  // namespace sweep_test
