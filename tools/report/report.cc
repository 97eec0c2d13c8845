#include "tools/report/report.h"

#include <filesystem>

#include "formats/atomic_file.h"
#include "formats/record_identity.h"
#include "formats/text_file.h"
#include "tools/graph/graph.h"
#include "tools/report/graph_svg.h"
#include "tools/report/page.h"

namespace run_report {

namespace {

// Graphs with more lines than this are not laid out: dot would take minutes, and the
// picture could not be read anyway.
constexpr size_t kMaxGraphLines = 1500;

const char kGraphHelp[] =
    " To see it, install Graphviz (Debian: apt-get install graphviz) and make the report "
    "again, or draw it alone: tarnix-graph DIR | dot -Tsvg > graph.svg";

void add_graph(ReportInput& in, const ReportOptions& options) {
  engram_model::GraphOptions g;
  const size_t lines = engram_model::graph_line_count(in.folder, g);
  if (lines > kMaxGraphLines) {
    g.programs = true;
    if (engram_model::graph_line_count(in.folder, g) > kMaxGraphLines) {
      in.graph_note = "The engram has " + std::to_string(lines) +
                      " lines, too many to lay out here. Draw its programs alone with: "
                      "tarnix-graph DIR --programs | dot -Tsvg > graph.svg";
      return;
    }
  }
  std::string dot, error;
  if (!engram_model::program_graph(in.folder, g, dot, error)) {
    in.graph_note = "No program graph: " + error + ".";
    return;
  }
  in.graph_svg = layout_svg(dot, options.dot_program, error);
  if (in.graph_svg.empty()) in.graph_note = "No program graph: " + error + "." + kGraphHelp;
}

// The record, unless there is none or it is of another run than the dumps in `dir` (`in`
// then says why). False when a record that is there cannot be read.
bool add_record(const ReportOptions& options, const std::filesystem::path& dir, RunRecord& record,
                ReportInput& in, std::string& error, std::string* warning) {
  std::filesystem::path path = options.record;
  if (path.empty() && std::filesystem::exists(dir / "RECORD.jsonl")) path = dir / "RECORD.jsonl";
  if (path.empty()) return true;
  const auto text = tarnix::read_file(path);
  if (!text) {
    error = "cannot read " + path.string();
    return false;
  }
  // A record given is named as it was given; the folder's own as the folder was.
  const std::string shown =
      options.record.empty() ? path.lexically_normal().string() : options.record;
  const auto belonging = tarnix_record::check_record(*text, dir, shown, options.dir);
  in.record_note = belonging.note;
  if (!belonging.belongs) {
    if (warning) *warning = belonging.note;
    return true;
  }
  parse_record(*text, record);
  in.record = &record;
  in.record_name = path.string();
  // The engine's own learned range, when the record ends with it.
  if (record.totals.is_object()) {
    if (record.totals["memlrn"].is_number_integer())
      in.folder.memlrn = record.totals["memlrn"].get<int32_t>();
    if (record.totals["nodelimit"].is_number_integer())
      in.folder.nodelimit = record.totals["nodelimit"].get<int32_t>();
  }
  return true;
}

}  // namespace

std::string output_path(const ReportOptions& options) {
  if (!options.output.empty()) return options.output;
  const std::filesystem::path dir = std::filesystem::path(options.dir).lexically_normal();
  if (dir.empty() || dir == "." || dir == "./") return "REPORT.html";
  return (dir / "REPORT.html").string();
}

bool make_report(const ReportOptions& options, std::string& error, std::string* warning) {
  namespace fs = std::filesystem;
  const fs::path dir = options.dir.empty() ? fs::path(".") : fs::path(options.dir);
  ReportInput in;
  if (!engram_model::load_run_folder(dir, in.folder, error)) return false;
  std::error_code ec;
  const fs::path shown = fs::absolute(dir, ec).lexically_normal();
  if (!ec) in.folder.dir = shown;

  RunRecord record;
  if (!add_record(options, dir, record, in, error, warning)) return false;

  const auto regression = tarnix::read_file(dir / "REGRESSION.TXT");
  const auto visout = tarnix::read_file(dir / "VISOUT.TXT");
  in.field_rows = final_field(regression.value_or(""), visout.value_or(""), in.field_source);
  if (const auto page = tarnix::read_file(dir / "VIS1.TXT")) in.page_rows = text_rows(*page, 20);
  add_graph(in, options);

  const std::string html = render_page(in);
  const std::string output = output_path(options);
  if (tarnix::write_file_atomically(output, html, error)) return true;
  error = "cannot write " + output + ": " + error;
  return false;
}

}  // namespace run_report
