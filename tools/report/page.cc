/*
 * Builds the run report as one HTML string from a ReportInput and pulls the final visual field out
 * of the run's dumps. Page keeps the input, its RunFolder and an optional RunRecord, and appends
 * each section to one string stream in the order render() calls them. Where r_ is null, each
 * section falls back to the folder's tables or to a note. plots() is the only section that fills
 * data_, and tail() writes data_ out as the JSON block that kScript reads, so tail must come after
 * plots. final_field prefers the last twenty rows of REGRESSION.TXT and falls back to VISOUT.TXT
 * through text_rows.
 */
#include "tools/report/page.h"

#include <algorithm>
#include <sstream>

#include "host/pages/page_parts.h"
#include "tools/report/series.h"

namespace run_report {

using engram_model::LinkLine;
using engram_model::RunFolder;
using nlohmann::json;

namespace {

// text_rows pads or cuts every row to kFieldCols. final_field needs exactly kFieldRows labelled
// rows before it takes REGRESSION.TXT.
constexpr size_t kFieldRows = 20, kFieldCols = 40;

// A field cell: NUL (a cell nothing was ever written to) as a middle dot, any other byte
// outside printable ASCII as a question mark, so every row keeps its 40 columns.
std::string field_text(const std::string& row) {
  std::string out;
  for (unsigned char c : row) {
    if (c == 0) {
      // The UTF-8 bytes of a middle dot, one character wide like the ASCII cells.
      out += "\xc2\xb7";
    } else if (c < 0x20 || c >= 0x7f) {
      out += '?';
    } else {
      out += tarnix_pages::html_char(c);
    }
  }
  return out;
}

// Shown in the learned table's type column; any number outside 1 to 4 reads "other". learned_row
// also prints a dash instead of an output for type 1.
const char* type_name(int32_t type) {
  switch (type) {
    case 1:
      return "data";
    case 2:
      return "control";
    case 3:
      return "sound";
    case 4:
      return "constant";
    default:
      return "other";
  }
}

// The page's styles, after the chart library's.
const char kStyle[] =
    "body{font:14px/1.4 system-ui,sans-serif;margin:0 auto;max-width:1100px;padding:1em;"
    "color:#222}\n"
    "h1{font-size:1.5em}h2{font-size:1.2em;border-bottom:1px solid #ccc;margin-top:1.6em}\n"
    "table{border-collapse:collapse}td,th{padding:2px 8px;text-align:left;"
    "border-bottom:1px solid #eee;vertical-align:top}\n"
    "td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}\n"
    "pre.field{font:13px/1.15 monospace;background:#f6f6f0;border:1px solid #ccc;"
    "padding:4px;display:inline-block;margin:0 1em 0 0}\n"
    ".plots{display:grid;grid-template-columns:repeat(auto-fill,minmax(520px,1fr));gap:0."
    "5em}"
    ".plot{margin:0.2em 0}.note{color:#666}.bar{background:#4a7ab5;height:10px}\n"
    "#errors{color:#b00;white-space:pre-wrap}.fields{display:flex;flex-wrap:wrap}\n"
    "#graph svg{max-width:100%;height:auto}\n";

// The page's script: the plots from the page's data, the typed lines marked on each.
const char kScript[] =
    R"JS(    var d = JSON.parse(document.getElementById('report-data').textContent);
    var typed = d.typed || [];
    (d.plots || []).forEach(function (p) {
      var el = document.getElementById(p.id);
      var typedMarks = function (u) {
        var ctx = u.ctx, top = u.bbox.top, h = u.bbox.height;
        ctx.save();
        ctx.strokeStyle = 'rgba(200,30,30,0.6)';
        ctx.lineWidth = 1;
        typed.forEach(function (c) {
          if (c < u.scales.x.min || c > u.scales.x.max) return;
          var x = Math.round(u.valToPos(c, 'x', true)) + 0.5;
          ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, top + h); ctx.stroke();
        });
        ctx.restore();
      };
      var opts = {
        title: p.title, width: Math.max(400, (el.clientWidth || 520) - 4), height: 160,
        cursor: { sync: { key: 'cycles' }, drag: { x: true, y: false } },
        scales: { x: { time: false } },
        legend: { show: true },
        series: [{ label: 'cycle' }, { label: p.title, stroke: p.color, width: 1 }],
        hooks: { draw: [typedMarks, function (u) {
          el.setAttribute('data-drawn', String(u.data[0].length));
        }] }
      };
      new uPlot(fitLabels(opts), [p.x, p.y], el);
    });
)JS";

std::string num(int64_t v) { return std::to_string(v); }

class Page {
 public:
  explicit Page(const ReportInput& in) : in_(in), f_(in.folder), r_(in.record) {}

  std::string render() {
    head();
    summary();
    plots();
    typed_lines();
    learned_lines();
    actions();
    field_and_page();
    graph();
    tail();
    return out_.str();
  }

 private:
  // Gives a null json when there is no record, the totals are not an object or the key is absent.
  // Callers test is_number or is_array, so a missing total and a total of another kind both lead
  // to the same fallback.
  json total(const char* key) const {
    if (!r_ || !r_->totals.is_object() || !r_->totals.contains(key)) return nullptr;
    return r_->totals[key];
  }

  std::string word_label(int32_t n) const { return html_text(f_.label(n)); }

  void head() {
    out_ << tarnix_pages::page_head("tarnix run report", kStyle)
         << "<p class=\"note\">Run folder: " << html_text(f_.dir.string());
    if (r_) out_ << " &middot; record: " << html_text(in_.record_name);
    out_ << "</p>\n";
  }

  void summary() {
    out_ << "<h2 id=\"summary\">Summary</h2>\n<table class=\"summary\">\n";
    auto row = [this](const std::string& what, const std::string& value) {
      out_ << "<tr><th>" << what << "</th><td>" << value << "</td></tr>\n";
    };
    // With a record, each count comes from the totals line when it holds a number, and otherwise
    // from the record's own lists. A run cut short with 1200 cycle entries shows "1200 (the record
    // has no totals line ...)".
    if (r_) {
      const json cycles = total("cycles");
      row("Cycles", cycles.is_number() ? cycles.dump()
                                       : num(static_cast<int64_t>(r_->cycle.size())) +
                                             " (the record has no totals line: "
                                             "the run did not end normally)");
      std::string typed = num(static_cast<int64_t>(r_->typed.size()));
      if (!r_->typed.empty()) {
        typed += ": ";
        // Only the first eight typed lines are quoted here. A ninth or later one adds an ellipsis
        // pointing to the typed-lines table.
        for (size_t i = 0; i < r_->typed.size() && i < 8; ++i) {
          if (i) typed += ", ";
          typed += "&ldquo;" + html_text(r_->typed[i].text) + "&rdquo; at cycle " +
                   num(r_->typed[i].cycle);
        }
        if (r_->typed.size() > 8) typed += ", &hellip; (all in the table below)";
      }
      row("Typed lines", typed);
      const json learned = total("learned"), forgotten = total("forgotten");
      row("Lines learned",
          learned.is_number() ? learned.dump() : num(static_cast<int64_t>(r_->learned.size())));
      row("Nodes forgotten", forgotten.is_number()
                                 ? forgotten.dump()
                                 : num(static_cast<int64_t>(r_->forgotten.size())));
      const json printed = total("printed");
      if (printed.is_number()) row("Characters printed", printed.dump());
    }
    // Tried in turn: the totals' lineno, the last recorded lineno, then ENGOUT.TXT's line count
    // minus one (300 lines give 299). With none of them the row is left out.
    const json lineno = total("lineno");
    if (lineno.is_number()) {
      row("Final lineno", lineno.dump());
    } else if (r_ && !r_->lineno.empty()) {
      row("Final lineno", num(r_->lineno.back()));
    } else if (f_.engout) {
      row("Final lineno", num(static_cast<int64_t>(f_.engout->size()) - 1));
    }
    row("Learned range", "nodes " + num(f_.memlrn) + " to " + num(f_.nodelimit) + " (shown as l" +
                             num(f_.memlrn) + " &hellip;)");
    const json in_use = total("learned_in_use");
    if (in_use.is_number()) row("Learned nodes in use at the end", in_use.dump());
    if (r_ && r_->bad_lines) {
      row("Unreadable record lines", num(static_cast<int64_t>(r_->bad_lines)));
    }
    out_ << "</table>\n";
    // Only one note appears: a left-out record with its reason, no record at all, or a record that
    // came with a note.
    if (!r_ && !in_.record_note.empty()) {
      out_ << "<p id=\"record-left-out\"><strong>The record is left out:</strong> "
           << html_text(in_.record_note) << ".</p>\n";
    } else if (!r_) {
      out_ << "<p>No per-cycle record was found: run the engine with <code>--record "
              "RECORD.jsonl</code> in this folder for plots, typed lines and the cycle of "
              "every learned line.</p>\n";
    } else if (!in_.record_note.empty()) {
      out_ << "<p class=\"note\" id=\"record-note\">" << html_text(in_.record_note) << ".</p>\n";
    }
  }

  void plots() {
    out_ << "<h2 id=\"plots\">Over the cycles</h2>\n";
    if (!r_ || r_->cycle.empty()) {
      out_ << "<p class=\"note\">No cycles recorded.</p>\n";
      return;
    }
    out_ << "<p class=\"note\">Drag across a plot to zoom in, double-click to zoom out. Red "
            "lines mark the cycles where a line was typed.";
    // With more cycles than kMaxPlotPoints, thin keeps a minimum and a maximum for each span, two
    // points per span, which is why the span count is half the limit.
    if (r_->cycle.size() > kMaxPlotPoints) {
      out_ << " " << r_->cycle.size() << " cycles: each plot shows the lowest and the highest "
           << "value of each of " << kMaxPlotPoints / 2 << " spans of cycles.";
    }
    out_ << "</p>\n";
    struct Plot {
      const char* id;
      const char* title;
      const std::vector<int32_t>* y;
      const char* color;
    };
    // The ids must match the divs written below, because the script finds each chart's element by
    // p.id. Every series is thinned against the same r_->cycle.
    const Plot list[] = {
        {"plot-lineno", "lineno (last line of the line table)", &r_->lineno, "#4a7ab5"},
        {"plot-learned", "learned nodes in use", &r_->learned_in_use, "#2e8b57"},
        {"plot-pl", "pl (level)", &r_->pl, "#b5651d"},
        {"plot-fatigue", "fatigue", &r_->fatigue, "#8b3a8b"},
        {"plot-ideas", "ideas per cycle", &r_->ideas, "#555555"},
    };
    json plots = json::array();
    out_ << "<div class=\"plots\">\n";
    for (const Plot& p : list) {
      const Thinned t = thin(r_->cycle, *p.y, kMaxPlotPoints);
      plots.push_back(
          {{"id", p.id}, {"title", p.title}, {"color", p.color}, {"x", t.x}, {"y", t.y}});
      out_ << "<div class=\"plot\" id=\"" << p.id << "\"></div>\n";
    }
    out_ << "</div>\n";
    json typed = json::array();
    for (const TypedLine& t : r_->typed) typed.push_back(t.cycle);
    // Set only when cycles were recorded. Otherwise data_ has neither key, and the script falls
    // back to empty arrays.
    data_["plots"] = plots;
    data_["typed"] = typed;
  }

  void typed_lines() {
    if (!r_) return;
    out_ << "<h2 id=\"typed\">Typed lines and what was printed</h2>\n";
    // The table has one row for output printed before the first typed line, if any. Then comes one
    // row per typed line with what was printed until the next one.
    if (r_->typed.empty() && r_->printed_first.empty()) {
      out_ << "<p class=\"note\">No line was typed, nothing was printed.</p>\n";
      return;
    }
    out_ << "<table id=\"typed-lines\">\n<tr><th class=\"n\">cycle</th><th>typed</th>"
            "<th>printed until the next typed line</th></tr>\n";
    if (!r_->printed_first.empty()) {
      out_ << "<tr><td class=\"n\"></td><td class=\"note\">(before any typed line)</td><td>"
           << html_text(r_->printed_first) << "</td></tr>\n";
    }
    for (const TypedLine& t : r_->typed) {
      out_ << "<tr><td class=\"n\">" << t.cycle << "</td><td>" << html_text(t.text) << "</td><td>"
           << html_text(t.printed) << "</td></tr>\n";
    }
    out_ << "</table>\n";
  }

  // The cycle comes as text so that the table built without a record can show "?".
  void learned_row(const std::string& cycle, int32_t line, const LinkLine& l) {
    out_ << "<tr><td class=\"n\">" << cycle << "</td><td class=\"n\">" << line << "</td><td>"
         << type_name(l.typea) << "</td><td>" << word_label(l.src) << "</td><td>"
         << word_label(l.rel) << "</td><td>" << word_label(l.dst) << "</td><td>"
         << (l.typea == 1 ? std::string("&ndash;") : word_label(l.out)) << "</td></tr>\n";
  }

  void learned_lines() {
    out_ << "<h2 id=\"learned\">Learned lines</h2>\n";
    const char* header =
        "<tr><th class=\"n\">cycle</th><th class=\"n\">line</th><th>type</th><th>source</th>"
        "<th>relation</th><th>destination</th><th>output</th></tr>\n";
    if (r_) {
      const auto& all = r_->learned;
      if (all.empty()) {
        out_ << "<p class=\"note\">The run learned no line.</p>\n";
        return;
      }
      out_ << "<p class=\"note\">Every line learning wrote, as it was written (a later "
              "forgetting may have renumbered or removed it). Learned nodes are shown as l and "
              "their number.</p>\n<table id=\"learned-lines\">\n"
           << header;
      const size_t n = all.size();
      for (size_t i = 0; i < n; ++i) {
        // With more than 2*kLearnedShown lines, the first and the last kLearnedShown are shown
        // around one gap row. Were kLearnedShown 3 with 10 lines, rows 0 to 2 appear, then "4 more
        // lines", then i jumps to 7 for rows 7 to 9.
        if (n > 2 * kLearnedShown && i == kLearnedShown) {
          out_ << "<tr><td colspan=\"7\" class=\"note\">&hellip; " << n - 2 * kLearnedShown
               << " more lines in the record &hellip;</td></tr>\n";
          i = n - kLearnedShown;
        }
        learned_row(num(all[i].cycle), all[i].line, all[i].l);
      }
      out_ << "</table>\n";
      return;
    }
    // Without a record: the lines of the run's final table that differ from the engram.
    if (!f_.engout) {
      out_ << "<p class=\"note\">Neither a record nor ENGOUT.TXT: nothing to show.</p>\n";
      return;
    }
    out_ << "<p class=\"note\">Lines of ENGOUT.TXT that differ from LRN.TXT or lie past its "
            "end.</p>\n<table id=\"learned-lines\">\n"
         << header;
    const auto& lines = *f_.engout;
    size_t shown = 0;
    // ENGOUT.TXT is compared line by line with LRN.TXT, skipping equal lines and lines of type 0.
    // At most 2*kLearnedShown rows are shown, with no gap row, and the line number is the index j.
    for (size_t j = 0; j < lines.size() && shown < 2 * kLearnedShown; ++j) {
      if (j < f_.lrn.size() && lines[j] == f_.lrn[j]) continue;
      if (lines[j].typea == 0) continue;
      learned_row("?", static_cast<int32_t>(j), lines[j]);
      ++shown;
    }
    out_ << "</table>\n";
  }

  void actions() {
    out_ << "<h2 id=\"actions\">How often each action node ran</h2>\n";
    struct Count {
      int32_t node;
      std::string name;
      uint64_t runs;
    };
    std::vector<Count> counts;
    const json from_totals = total("actions");
    // The totals' action list wins over the record's idea_runs. Entries without an integer node or
    // a numeric runs value are skipped, and nodes with zero runs in idea_runs are left out.
    if (from_totals.is_array()) {
      for (const json& a : from_totals) {
        if (!a.is_object() || !a["node"].is_number_integer() || !a["runs"].is_number()) continue;
        // Named as the engram names them, as everywhere else on the page, not by the
        // record's built-in names.
        const auto node = a["node"].get<int32_t>();
        counts.push_back({node, f_.label(node), a["runs"].get<uint64_t>()});
      }
    } else if (r_) {
      for (size_t n = 0; n < r_->idea_runs.size(); ++n) {
        if (r_->idea_runs[n]) {
          counts.push_back(
              {static_cast<int32_t>(n), f_.label(static_cast<int32_t>(n)), r_->idea_runs[n]});
        }
      }
    }
    if (counts.empty()) {
      out_ << "<p class=\"note\">Not recorded.</p>\n";
      return;
    }
    // stable_sort keeps equal counts in their input order, which for idea_runs is node order.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const Count& a, const Count& b) { return a.runs > b.runs; });
    // counts is not empty here, and after the sort its front has the most runs. Bars scale so that
    // entry gets 300 px: 50 runs against a top of 200 gives 75 px. No bar is drawn narrower than 1
    // px.
    const double top = static_cast<double>(counts.front().runs);
    out_ << "<table id=\"action-counts\">\n<tr><th>action</th><th class=\"n\">node</th>"
            "<th class=\"n\">runs</th><th></th></tr>\n";
    for (const Count& c : counts) {
      const int width = static_cast<int>(300.0 * static_cast<double>(c.runs) / top + 0.5);
      out_ << "<tr><td>" << html_text(c.name) << "</td><td class=\"n\">" << c.node
           << "</td><td class=\"n\">" << c.runs
           << "</td><td><div class=\"bar\" style=\"width:" << (width < 1 ? 1 : width)
           << "px\"></div></td></tr>\n";
    }
    out_ << "</table>\n";
  }

  void field_and_page() {
    out_ << "<h2 id=\"field\">The visual field at the end, and the page</h2>\n<div "
            "class=\"fields\">\n";
    auto block = [this](const char* id, const std::string& title,
                        const std::vector<std::string>& rows) {
      out_ << "<div><p>" << title << "</p><pre class=\"field\" id=\"" << id << "\">";
      for (const std::string& r : rows) out_ << field_text(r) << "\n";
      out_ << "</pre></div>\n";
    };
    // field_rows and field_source come from final_field. An empty list means neither dump gave a
    // row.
    if (in_.field_rows.empty()) {
      out_ << "<p class=\"note\">Neither REGRESSION.TXT nor VISOUT.TXT could be read.</p>\n";
    } else {
      block("final-field", "Visual field (from " + html_text(in_.field_source) + ")",
            in_.field_rows);
    }
    // The page rows are drawn with the same cell rules as the field.
    if (!in_.page_rows.empty()) block("page", "Page (VIS1.TXT)", in_.page_rows);
    out_ << "</div>\n<p class=\"note\">&middot; marks a cell nothing was written to; ? a byte "
            "that is not a printable character.</p>\n";
  }

  void graph() {
    out_ << "<h2 id=\"graph-title\">The program graph</h2>\n";
    // An empty graph_svg means layout_svg failed or was not run. graph_note then says why in place
    // of the picture.
    if (in_.graph_svg.empty()) {
      out_ << "<p id=\"graph-missing\">" << html_text(in_.graph_note) << "</p>\n";
      return;
    }
    out_ << "<p class=\"note\">Boxes are program states (the start state drawn double), edges "
            "are control lines (condition / action; dashed: a constant), tagged shapes are "
            "interrupt entries; the data lines are in the dashed cluster.</p>\n"
         << "<div id=\"graph\">" << in_.graph_svg << "</div>\n";
  }

  void tail() {
    // The chart library goes first, then the data block, then kScript, which parses that block and
    // builds the charts.
    out_ << tarnix_pages::chart_script() << tarnix_pages::data_script("report-data", data_)
         << tarnix_pages::page_script("", kScript);
  }

  const ReportInput& in_;
  const RunFolder& f_;
  const RunRecord* r_;
  std::ostringstream out_;
  json data_ = json::object();
};

}  // namespace

// Takes at most `rows` lines, drops a CR from each, and pads or cuts each to kFieldCols. A shorter
// text gives fewer rows.
std::vector<std::string> text_rows(const std::string& text, size_t rows) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string row; v.size() < rows && std::getline(in, row);) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    row.resize(kFieldCols, ' ');
    v.push_back(row);
  }
  return v;
}

std::vector<std::string> final_field(const std::string& regression, const std::string& visout,
                                     std::string& source) {
  // Each field row of REGRESSION.TXT is "NN  " (or " N  "), 40 cells and a blank: 45 bytes
  // before its line end. The first one follows the page echo on the same line.
  constexpr size_t kRowBytes = 4 + kFieldCols + 1;
  std::vector<std::string> rows;
  size_t end = regression.size();
  if (end > 0 && regression[end - 1] == '\n') {
    // Walks back from the final newline, taking the kRowBytes bytes before each newline as row r,
    // from 20 down to 1. Each row must start with its label (" 7  " for row 7) and end in a blank.
    // Rows 20 to 2 must begin right after a newline; row 1 need not, since it follows the page
    // echo. Any mismatch stops the walk, and fewer than 20 rows lead to the fallback.
    for (size_t r = kFieldRows; r >= 1; --r) {
      // There must be room for a whole row plus the newline before it.
      if (end < kRowBytes + 1) break;
      const size_t start = end - 1 - kRowBytes;
      const std::string row = regression.substr(start, kRowBytes);
      const std::string label = (r < 10 ? " " : "") + std::to_string(r) + "  ";
      if (row.compare(0, 4, label) != 0 || row.back() != ' ') break;
      rows.push_back(row.substr(4, kFieldCols));
      if (r == 1) break;
      if (start == 0 || regression[start - 1] != '\n') break;
      end = start;
    }
  }
  if (rows.size() == kFieldRows) {
    // Rows were gathered from the bottom up, so they are reversed to run from row 1 down.
    std::reverse(rows.begin(), rows.end());
    source = "REGRESSION.TXT";
    return rows;
  }
  // VISOUT.TXT: rows 1..19, columns 1..39.
  rows = text_rows(visout, kFieldRows - 1);
  // An empty VISOUT.TXT gives no rows and an empty source, which field_and_page reports as a note.
  source = rows.empty() ? "" : "VISOUT.TXT, which lacks the last row and column";
  return rows;
}

// Each call builds a fresh Page, so data_ and the stream start empty every time.
std::string render_page(const ReportInput& in) { return Page(in).render(); }

}  // namespace run_report
