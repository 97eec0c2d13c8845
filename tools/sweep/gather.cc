#include "tools/sweep/gather.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "formats/record_identity.h"
#include "formats/record_reader.h"
#include "formats/run_folder.h"
#include "formats/text_file.h"
#include "tools/sweep/database.h"
#include "tools/sweep/inputs.h"
#include "tools/sweep/stop.h"
#include "tools/sweep/up_to_date.h"

namespace sweep {

namespace fs = std::filesystem;
using nlohmann::json;
using tarnix_record::int64_of;

namespace {

struct Column {
  const char* name;
  const char* type;
};
// The columns of `runs` before the parameters' and after them.
constexpr Column kRunsBefore[] = {{"id", "TEXT PRIMARY KEY"},
                                  {"engram", "TEXT NOT NULL"},
                                  {"script", "TEXT NOT NULL"},
                                  {"cycles", "INTEGER NOT NULL"}};
constexpr Column kRunsAfter[] = {
    {"status", "TEXT NOT NULL"},  {"exit_status", "INTEGER"},     {"end_cycle", "INTEGER"},
    {"lines_learned", "INTEGER"}, {"nodes_forgotten", "INTEGER"}, {"wall_time", "REAL"},
    {"message", "TEXT"}};

void create_tables(Database& db, const Plan& plan) {
  std::vector<std::string> columns;
  for (const Column& c : kRunsBefore) columns.push_back(std::string(c.name) + " " + c.type);
  for (const std::string& p : plan.param_names) columns.push_back(quoted(p) + " INTEGER");
  for (const Column& c : kRunsAfter) columns.push_back(std::string(c.name) + " " + c.type);
  std::string runs = "CREATE TABLE runs (";
  for (size_t i = 0; i < columns.size(); ++i) runs += (i ? ", " : "") + columns[i];
  db.exec(runs + ")");
  std::string cycles =
      "CREATE TABLE cycles (run TEXT NOT NULL, cycle INTEGER NOT NULL, ideas INTEGER";
  for (const char* c : kCycleColumns) cycles += std::string(", ") + c + " INTEGER";
  cycles +=
      ", learn INTEGER, forget INTEGER, print INTEGER, PRIMARY KEY (run, cycle))"
      " WITHOUT ROWID";
  db.exec(cycles);
  db.exec(
      "CREATE TABLE learned (run TEXT NOT NULL, cycle INTEGER NOT NULL, line INTEGER, type "
      "INTEGER, src TEXT, rel TEXT, dst TEXT, out TEXT)");
  db.exec(kPrintedTable);
}

struct Statements {
  Statement cycle, learned, printed;
  explicit Statements(Database& db)
      : cycle(db,
              "INSERT OR REPLACE INTO cycles VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
              "?10, ?11, ?12, ?13, ?14, ?15)"),
        learned(db, "INSERT INTO learned VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
        printed(db, "INSERT INTO printed VALUES (?1, ?2, ?3, ?4, ?5)") {}
};

// What the record says of the run as a whole.
struct RecordSummary {
  std::optional<int64_t> end_cycle;  // where the run ended; none when it did not
  json totals;
  std::string left_out;  // why the record was not gathered (another run's), or ""
};

// The last line typed before a cycle, and the cycle it was typed at.
struct Typed {
  std::string line;
  int64_t cycle = 0;
};

// One record line's rows. Every column is named by the record's key it comes from; a list of
// the record (ideas, learn, forget) or its printed text is counted in `cycles`.
void add_cycle(const json& j, const std::string& id, const engram_model::RunFolder& names,
               std::optional<Typed>& last_input, Statements& st) {
  const int64_t cycle = int64_of(j, "cycle");
  const auto ideas = j.find("ideas");
  const auto learn = j.find("learn");
  const auto forget = j.find("forget");
  const auto print = j.find("print");
  const auto input = j.find("input");
  if (input != j.end() && input->is_string()) last_input = Typed{input->get<std::string>(), cycle};
  st.cycle.bind(1, id).bind(2, cycle).bind(
      3, static_cast<int64_t>(ideas != j.end() ? ideas->size() : 0));
  int at = 4;
  for (const char* c : kCycleColumns) st.cycle.bind(at++, int64_of(j, c));
  st.cycle.bind(at++, static_cast<int64_t>(learn != j.end() ? learn->size() : 0));
  st.cycle.bind(at++, static_cast<int64_t>(forget != j.end() ? forget->size() : 0));
  // The engine's bytes: one printed above 0x7f is two in the JSON string's UTF-8.
  st.cycle.bind(
      at++, static_cast<int64_t>(print != j.end() ? tarnix_record::bytes_of(*print).size() : 0));
  st.cycle.run();
  if (learn != j.end() && learn->is_array()) {
    for (const json& e : *learn) {
      if (!e.is_object()) continue;
      const auto name = [&](const char* key) {
        return names.label(static_cast<int32_t>(int64_of(e, key)));
      };
      st.learned.bind(1, id)
          .bind(2, cycle)
          .bind(3, int64_of(e, "line"))
          .bind(4, int64_of(e, "type"));
      st.learned.bind(5, name("src")).bind(6, name("rel")).bind(7, name("dst"));
      // A data line's output field means nothing.
      if (int64_of(e, "type") == 1) {
        st.learned.bind_null(8);
      } else {
        st.learned.bind(8, name("out"));
      }
      st.learned.run();
    }
  }
  if (print != j.end() && print->is_string()) {
    st.printed.bind(1, id).bind(2, cycle);
    if (last_input) {
      st.printed.bind(3, last_input->line).bind(4, last_input->cycle);
    } else {
      st.printed.bind_null(3).bind_null(4);
    }
    st.printed.bind(5, print->get<std::string>()).run();
  }
}

// Record lines read between two words of how far the reading has come.
constexpr size_t kLinesBetweenTicks = 16384;

RecordSummary add_record(const fs::path& dir, const std::string& id, Statements& st,
                         const std::function<void(int64_t cycle)>& tick) {
  RecordSummary summary;
  const auto text = tarnix::read_file(dir / kRecordFile);
  if (!text) return summary;
  // Named from the sweep's folder, as the database is the same wherever the sweep lies.
  const fs::path shown = fs::path("runs") / id;
  const auto belonging =
      tarnix_record::check_record(*text, dir, (shown / kRecordFile).string(), shown);
  if (!belonging.belongs) {
    summary.left_out = belonging.note;
    return summary;
  }
  engram_model::RunFolder names;
  std::string error;
  engram_model::load_run_folder(dir, names, error);
  // The learned range the engine found, from the totals line at the record's end.
  summary.totals = tarnix_record::totals_of(*text);
  if (summary.totals.is_object()) {
    if (summary.totals["memlrn"].is_number_integer())
      names.memlrn = summary.totals["memlrn"].get<int32_t>();
    if (summary.totals["nodelimit"].is_number_integer())
      names.nodelimit = summary.totals["nodelimit"].get<int32_t>();
  }
  std::optional<Typed> last_input;
  size_t read = 0;
  for (const std::string_view line : tarnix_record::lines_of(*text)) {
    stop_here();
    if (!line.starts_with("{\"cycle\":")) continue;
    const json j = json::parse(line.begin(), line.end(), nullptr, false);
    if (!j.is_object()) continue;
    add_cycle(j, id, names, last_input, st);
    if (++read % kLinesBetweenTicks == 0 && tick) tick(std::max<int64_t>(1, int64_of(j, "cycle")));
  }
  summary.end_cycle = tarnix_record::end_cycle_of(*text);
  return summary;
}

// Why a record was left out, with the advice for a run of a sweep in place of the one for a
// run of its own (after the note's last ": ").
std::string rerun_advice(const std::string& note) {
  const size_t advice = note.rfind(": ");
  return note.substr(0, advice) + ": run it again with tarnix-sweep PLAN --rerun-failed";
}

// The run's row and rows; false when the run has not finished.
bool add_run(Statement& insert, const Run& run, const Layout& layout, Statements& st,
             const std::function<void(int64_t cycle)>& tick) {
  const fs::path dir = run_dir(layout, run);
  const RecordSummary record = add_record(dir, run.id, st, tick);
  json status;
  if (finished(dir)) status = json::parse(read_text(dir / kStatusFile), nullptr, false);
  int i = 5;
  // What the run really had, which a changed plan may no longer ask for.
  const Run made = as_made(run, dir);
  insert.bind(1, made.id).bind(2, made.engram).bind(3, made.script).bind(4, made.cycles);
  for (const ParamValue& p : made.params) insert.bind(i++, static_cast<int64_t>(p.value));
  const bool ended = status.is_object();
  const int64_t exit_status = ended ? int64_of(status, "exit_status") : 0;
  // A record of another run makes the run failed: none of its cycles are gathered.
  const bool failed = (ended && exit_status != 0) || !record.left_out.empty();
  insert.bind(i++, std::string(failed   ? "failed"
                               : !ended ? (cut_short(dir) ? "cut" : "pending")
                                        : "done"));
  if (ended) {
    insert.bind(i++, exit_status);
  } else {
    insert.bind_null(i++);
  }
  // A run cut short has not ended, though its record ends with the totals so far (a stop
  // ends it as a typed `$` would): its end and totals are NULL until it has run to its end.
  if (ended && record.end_cycle) {
    insert.bind(i++, *record.end_cycle);
  } else {
    insert.bind_null(i++);
  }
  for (const char* key : {"learned", "forgotten"}) {
    if (ended && record.totals.is_object() && record.totals[key].is_number_integer()) {
      insert.bind(i++, record.totals[key].get<int64_t>());
    } else {
      insert.bind_null(i++);
    }
  }
  if (ended && status["wall_time"].is_number()) {
    insert.bind(i++, status["wall_time"].get<double>());
  } else {
    insert.bind_null(i++);
  }
  // What the run said when it failed, else why its record was left out.
  if (ended && status["message"].is_string() && !status["message"].get<std::string>().empty()) {
    insert.bind(i++, status["message"].get<std::string>());
  } else if (!record.left_out.empty()) {
    insert.bind(i++, rerun_advice(record.left_out));
  } else {
    insert.bind_null(i++);
  }
  insert.run();
  return ended;
}

// The database is built as a scratch file beside it, DB.tmpPID, and renamed over it once
// whole. Scratch files of gathers that were killed part-way are removed when a gather starts
// (one gather builds a sweep's database at a time).
void remove_stale_scratch(const fs::path& db) {
  const std::string prefix = db.filename().string() + ".tmp";
  std::error_code ec;
  fs::directory_iterator e(db.parent_path(), ec);
  for (; !ec && e != fs::directory_iterator(); e.increment(ec)) {
    std::error_code gone;
    if (e->path().filename().string().starts_with(prefix)) fs::remove(e->path(), gone);
  }
}

}  // namespace

std::vector<std::string> runs_columns(const Plan& plan) {
  std::vector<std::string> columns;
  for (const Column& c : kRunsBefore) columns.push_back(c.name);
  columns.insert(columns.end(), plan.param_names.begin(), plan.param_names.end());
  for (const Column& c : kRunsAfter) columns.push_back(c.name);
  return columns;
}

std::vector<size_t> gather(const Plan& plan, const Layout& layout, const fs::path& db_path,
                           const GatherProgress& progress) {
  remove_stale_scratch(db_path);
  const RemovedAtEnd tmp{db_path.string() + ".tmp" + std::to_string(::getpid())};
  std::vector<size_t> unfinished;
  fs::file_time_type begun;
  try {
    Database db(tmp.path);
    std::error_code ec;
    begun = reading_begins(tmp.path, ec);
    if (ec) throw std::runtime_error("cannot write " + db_path.string() + ": " + ec.message());
    db.exec("PRAGMA journal_mode = OFF");
    db.exec("PRAGMA synchronous = OFF");
    db.exec("BEGIN");
    create_tables(db, plan);
    std::string sql = "INSERT INTO runs VALUES (?";
    const size_t columns = runs_columns(plan).size();
    for (size_t c = 1; c < columns; ++c) sql += ", ?";
    Statement insert(db, sql + ")");
    Statements st(db);
    for (size_t i = 0; i < plan.runs.size(); ++i) {
      stop_here();
      std::function<void(int64_t)> tick;
      if (progress) tick = [&progress, i](int64_t cycle) { progress(i, cycle); };
      if (!add_run(insert, plan.runs[i], layout, st, tick)) unfinished.push_back(i);
      if (progress) progress(i + 1, 0);
    }
    db.exec("CREATE INDEX learned_run ON learned (run, cycle)");
    db.exec("CREATE INDEX printed_run ON printed (run, cycle)");
    db.exec("COMMIT");
  } catch (const DatabaseError& e) {
    throw std::runtime_error("cannot write " + db_path.string() + ": " + e.reason());
  }
  // A stop signal up to here leaves the database as it was.
  stop_here();
  std::error_code ec;
  fs::last_write_time(tmp.path, begun, ec);
  if (!ec) fs::rename(tmp.path, db_path, ec);
  if (ec) throw std::runtime_error("cannot write " + db_path.string() + ": " + ec.message());
  return unfinished;
}

}  // namespace sweep
