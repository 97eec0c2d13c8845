// Gathering a sweep against reading its records alone: gather() into a scratch database, then
// every line of every RECORD.jsonl parsed as JSON and nothing more. Prints both times, their
// ratio, and the database's bytes per recorded cycle.
//   sweep_bench PLAN OUT
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tools/sweep/folders.h"
#include "tools/sweep/gather.h"
#include "tools/sweep/plan.h"

namespace fs = std::filesystem;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

size_t parse_records(const sweep::Plan& plan, const sweep::Layout& layout) {
  size_t lines = 0;
  for (const sweep::Run& run : plan.runs) {
    const std::string text = sweep::read_text(sweep::run_dir(layout, run) / sweep::kRecordFile);
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const auto j =
          nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(at),
                                text.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
      lines += j.is_object() ? 1 : 0;
      at = end + 1;
    }
  }
  return lines;
}

int64_t count_cycles(const fs::path& db) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(h, "SELECT count(*) FROM cycles", -1, &q, nullptr);
  int64_t n = 0;
  if (sqlite3_step(q) == SQLITE_ROW) n = sqlite3_column_int64(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(h);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sweep_bench PLAN OUT\n");
    return 2;
  }
  const sweep::Plan plan = sweep::read_plan(argv[1]);
  const sweep::Layout layout{fs::absolute(argv[2]), {}};
  const fs::path db = layout.out / "bench.sqlite";
  // Both read the same files: a first pass warms the page cache for both.
  parse_records(plan, layout);
  auto t = std::chrono::steady_clock::now();
  const size_t lines = parse_records(plan, layout);
  const double parse = seconds_since(t);
  t = std::chrono::steady_clock::now();
  sweep::gather(plan, layout, db);
  const double gather = seconds_since(t);
  const int64_t cycles = count_cycles(db);
  const auto bytes = fs::file_size(db);
  fs::remove(db);
  std::printf("records parsed alone   %8.3f s  (%zu lines)\n", parse, lines);
  std::printf("gathered               %8.3f s  (%lld cycles)\n", gather,
              static_cast<long long>(cycles));
  std::printf("ratio gather / parse   %8.2f  (target: at most 2)\n", gather / parse);
  std::printf("database               %8.1f bytes per cycle (target: under 200)\n",
              static_cast<double>(bytes) / static_cast<double>(cycles > 0 ? cycles : 1));
  return 0;
}
