// The report page: one HTML document that holds everything it shows (data, chart library,
// styles, the graph as SVG) and reaches no address outside itself.
#pragma once

#include <string>
#include <vector>

#include "formats/run_folder.h"
#include "host/pages/page_parts.h"
#include "tools/report/run_record.h"

namespace run_report {

// Plots hold at most this many points each, however long the run.
constexpr size_t kMaxPlotPoints = 10000;
// Learned lines listed at the start and at the end of a run; the rest are counted.
constexpr size_t kLearnedShown = 500;

struct ReportInput {
  engram_model::RunFolder folder;
  const RunRecord* record = nullptr;  // none: the page says how to make one
  std::string record_name;
  // Without a record: why the one there was left out (another run's). With one: what could
  // not be checked. "" when there is nothing to say.
  std::string record_note;
  std::vector<std::string> field_rows;  // the final visual field, 40 characters a row
  std::string field_source;             // the file it came from
  std::vector<std::string> page_rows;   // the page the engine reads
  std::string graph_svg;                // the program graph, or ""
  std::string graph_note;               // why there is no graph, and how to get one
};

std::string render_page(const ReportInput& in);

// The final visual field, whole: the twenty rows of 40 at the end of REGRESSION.TXT
// ("NN  " + 40 characters + " "); VISOUT.TXT, which lacks the last row and column, when
// REGRESSION.TXT does not hold them.
std::vector<std::string> final_field(const std::string& regression, const std::string& visout,
                                     std::string& source);
// Rows of a 40-column text (VIS1.TXT), each cut or padded to 40.
std::vector<std::string> text_rows(const std::string& text, size_t rows);

// Text for HTML: markup characters escaped; bytes outside printable ASCII written as \xNN.
using tarnix_pages::html_text;

}  // namespace run_report
