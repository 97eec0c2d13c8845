/*
 * Builds the sweep's single HTML page from its database. write_page reads the runs table, each
 * run's per-cycle measures and what each run printed into one JSON object, and records which runs
 * already have a report beside the page. It then writes a page that embeds that object as data,
 * together with a script. The script (kSetup's helpers, then kScript) builds the filters and the
 * colour selector from the data. It redraws the runs table, the plots and the printed table when a
 * filter changes. read_runs comes first: its parameter columns become the page's filter keys, and
 * its run count sets how far each measure is thinned.
 */
#include "tools/sweep/page.h"

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/pages/page_parts.h"
#include "tools/report/series.h"
#include "tools/sweep/database.h"
#include "tools/sweep/emit.h"
#include "tools/sweep/folders.h"
#include "tools/sweep/gather.h"

namespace sweep {

using nlohmann::json;

namespace {

// The per-cycle measures plotted, with their titles.
const std::pair<const char*, const char*> kMeasures[] = {
    {"lineno", "lineno (last line of the line table)"},
    {"learned_in_use", "learned nodes in use"},
    {"pl", "pl (level)"},
    {"fatigue", "fatigue"},
    {"ideas", "ideas per cycle"},
    {"stkpntr", "stkpntr (program stack depth)"},
    {"psrc", "psrc"},
    {"hold", "hold"},
    {"x", "visual pointer x"},
    {"y", "visual pointer y"},
    {"learn", "lines learned per cycle"},
    {"forget", "nodes forgotten per cycle"},
    {"print", "characters printed per cycle"},
};

// The runs table as rows of values by column name, and the parameter columns.
json read_runs(Database& db, std::vector<std::string>& params) {
  // Rows in id order become the JSON array's order, which the page shows until a column is
  // clicked.
  Statement q(db, "SELECT * FROM runs ORDER BY id");
  json runs = json::array();
  bool in_params = false;
  // The parameter columns are those strictly between "cycles" and "status": columns id, engram,
  // script, cycles, pl, fatigue, status give params [pl, fatigue]. "status" is tested before the
  // push and "cycles" after it, so neither bounding column is taken; without a "cycles" column
  // none is.
  for (int c = 0; c < q.columns(); ++c) {
    const std::string name = q.column_name(c);
    if (name == "status") in_params = false;
    if (in_params) params.push_back(name);
    if (name == "cycles") in_params = true;
  }
  while (q.next()) {
    json row = json::object();
    for (int c = 0; c < q.columns(); ++c) {
      const std::string name = q.column_name(c);
      // A NULL in any column becomes JSON null, which the page's sort puts before every other
      // value.
      if (q.is_null(c)) {
        row[name] = nullptr;
      } else if (name == "wall_time") {
        row[name] = q.real(c);
      } else if (name == "id" || name == "engram" || name == "script" || name == "status" ||
                 name == "message") {
        row[name] = q.text(c);
      } else {
        row[name] = q.integer(c);
      }
    }
    runs.push_back(row);
  }
  return runs;
}

// Each measure: per run, its series thinned so that the plot holds a few thousand points.
json read_measures(Database& db, size_t run_count) {
  // Each run gets an equal share of kMaxSweepPlotPoints, but never fewer than 40: with 10 runs
  // that is 4000 / 10 = 400 points each; with 200 runs it is 4000 / 200 = 20, raised to 40. A run
  // count of zero is taken as one.
  const size_t per_run = std::max<size_t>(40, kMaxSweepPlotPoints / std::max<size_t>(1, run_count));
  std::string columns = "run, cycle";
  // The columns follow kMeasures' order, so measure m is result column m + 2 below, after run and
  // cycle.
  for (const auto& [name, title] : kMeasures) columns += std::string(", ") + name;
  Statement q(db, "SELECT " + columns + " FROM cycles ORDER BY run, cycle");
  constexpr size_t kCount = sizeof kMeasures / sizeof kMeasures[0];
  // Keyed by run id as text: std::map visits runs in id string order, and ys[run][m] stays
  // parallel to xs[run], one entry per cycle row.
  std::map<std::string, std::vector<int64_t>> xs;
  std::map<std::string, std::array<std::vector<int32_t>, kCount>> ys;
  while (q.next()) {
    const std::string run = q.text(0);
    xs[run].push_back(q.integer(1));
    auto& y = ys[run];
    for (size_t m = 0; m < kCount; ++m)
      y[m].push_back(static_cast<int32_t>(q.integer(static_cast<int>(m) + 2)));
  }
  json measures = json::array();
  for (size_t m = 0; m < kCount; ++m) {
    json series = json::object();
    for (const auto& [run, x] : xs) {
      const run_report::Thinned t = run_report::thin(x, ys[run][m], per_run);
      // A series is the pair [cycles, values], the one table per run that the script joins for
      // uPlot and counts points from with t[0].length.
      series[run] = {t.x, t.y};
    }
    // "plot-" plus the column name is also the id of the div that write_page emits for this
    // measure, where drawPlots draws it.
    measures.push_back({{"id", std::string("plot-") + kMeasures[m].first},
                        {"title", kMeasures[m].second},
                        {"series", series}});
  }
  return measures;
}

// For each run and each word typed (and "" before any), what it printed, one entry per typing:
// {at, to, typings, answers}, at the cycle the word was typed at (null before any). A typing's
// answers are each cycle's text, one the same as the one before it counted with it; three or
// more typings of a word in a row answered alike are one entry, so that a word typed 1,875
// times and answered red each time is {at: 50, to: 75010, typings: 1875, answers: [["red",
// 1]]}, while two typings each answered blue stay two.
json read_printed(Database& db, std::vector<std::string>& typed_words) {
  // Ordering by run then cycle matters: the grouping below compares each row only with the last
  // typing and its last answer.
  Statement q(db, "SELECT run, input, input_cycle, print FROM printed ORDER BY run, cycle");
  json printed = json::object();
  while (q.next()) {
    // A NULL input becomes "", the column for text printed before any word was typed; the page
    // heads it "(before any typed line)".
    const std::string typed = q.is_null(1) ? "" : q.text(1);
    // Typed words are kept once each, in the order first met across all runs, which sets the
    // printed table's column order.
    if (std::find(typed_words.begin(), typed_words.end(), typed) == typed_words.end())
      typed_words.push_back(typed);
    json& typings = printed[q.text(0)][typed];
    const json at = q.is_null(2) ? json(nullptr) : json(q.integer(2));
    // A row starts a new typing when its input_cycle differs from the last typing's "at"; rows
    // sharing it add to that typing. "to" starts equal to "at".
    if (typings.empty() || typings.back()["at"] != at)
      typings.push_back({{"at", at}, {"to", at}, {"typings", 1}, {"answers", json::array()}});
    json& answers = typings.back()["answers"];
    const std::string text = q.text(3);
    // Equal text in a row is counted rather than repeated: red, red, blue gives [["red", 2],
    // ["blue", 1]].
    if (!answers.empty() && answers.back()[0] == text) {
      answers.back()[1] = answers.back()[1].get<int64_t>() + 1;
    } else {
      answers.push_back({text, 1});
    }
  }
  for (json& words : printed) {
    for (json& typings : words) {
      json folded = json::array();
      // j runs past every following typing whose answers equal typings[i]'s. Five typings at 50,
      // 90, 130, 170 and 210, each [["red", 1]], become one entry {at: 50, to: 210, typings: 5}. A
      // run of one or two is copied as it is. Entries are moved only after their group is
      // measured, so no comparison reads a moved-from value.
      for (size_t i = 0, j = 0; i < typings.size(); i = j) {
        // typings[i, j) answered alike
        for (j = i + 1; j < typings.size() && typings[j]["answers"] == typings[i]["answers"];) ++j;
        if (j - i < 3) {
          for (size_t k = i; k < j; ++k) folded.push_back(std::move(typings[k]));
        } else {
          typings[i]["to"] = typings[j - 1]["at"];
          typings[i]["typings"] = j - i;
          folded.push_back(std::move(typings[i]));
        }
      }
      // Assigning through the reference replaces this word's list inside printed itself.
      typings = std::move(folded);
    }
  }
  return printed;
}

// The page's CSS, passed to page_head. The class names used here (sort, n, swatch, failed, wrap,
// answer, count, at, note) are the ones kScript sets on its elements.
const char kStyle[] =
    "body{font:14px/1.4 system-ui,sans-serif;margin:0 auto;max-width:1300px;padding:1em;"
    "color:#222}\n"
    "h1{font-size:1.5em}h2{font-size:1.2em;border-bottom:1px solid #ccc;margin-top:1.6em}\n"
    "table{border-collapse:collapse}td,th{padding:2px 8px;text-align:left;"
    "border-bottom:1px solid #eee;vertical-align:top}\n"
    "th.sort{cursor:pointer;user-select:none}th.sort:hover{background:#eef}\n"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}\n"
    ".plots{display:grid;grid-template-columns:repeat(auto-fill,minmax(600px,1fr));gap:0.5em}\n"
    ".note{color:#666}#errors{color:#b00;white-space:pre-wrap}\n"
    "fieldset{display:inline-block;margin:0 0.5em 0.5em 0;vertical-align:top}\n"
    ".swatch{display:inline-block;width:0.8em;height:0.8em;margin-right:4px}\n"
    "tr.failed td{background:#fdd}\n"
    "#runs code{overflow-wrap:anywhere;font-size:0.9em}\n"
    ".wide{max-width:100%;overflow-x:auto}\n"
    "#runs td.wrap{overflow-wrap:anywhere}#runs td:first-child{white-space:nowrap}\n"
    "#printed td{max-width:24em}.at{color:#666;margin-right:4px}\n"
    ".answer{display:inline-block;white-space:pre-wrap;overflow-wrap:anywhere;background:#eef2f8;"
    "border-radius:3px;padding:0 4px;margin:0 4px 2px 0}.answer .count{color:#666}\n";

// The page's script: its helpers, then the filters, the runs table, the plots (one line per
// run) and what each run printed, redrawn as the filters change.
const char kSetup[] =
    R"JS(  var palette = ['#1f77b4', '#d62728', '#2ca02c', '#ff7f0e', '#9467bd', '#8c564b', '#e377c2',
                 '#7f7f7f', '#bcbd22', '#17becf'];
  function el(tag, text, cls) {
    var e = document.createElement(tag);
    if (text !== undefined && text !== null) e.textContent = String(text);
    if (cls) e.className = cls;
    return e;
  }
  // Text that may break after each '_' and '/' (lines_<wbr>learned, /home/<wbr>me/<wbr>demo),
  // so that a narrow window wraps the runs table's titles and paths rather than clipping it.
  function breakable(tag, text, cls) {
    var e = el(tag, undefined, cls);
    if (text === null) return e;
    String(text).match(/[^_\/]*[_\/]?/g).forEach(function (part) {
      if (!part) return;
      if (e.firstChild) e.appendChild(el('wbr'));
      e.appendChild(document.createTextNode(part));
    });
    return e;
  }
)JS";
// kScript uses kSetup's el, breakable and palette. It parses the JSON that write_page embeds under
// "sweep-data". A run is shown unless hidden[key][value] is set for one of its keys. Its colour is
// the position of its value among the sorted distinct values, modulo the ten palette entries. Keys
// with fewer than two values get no filter. update redraws both tables and only toggles plot
// series, whereas changing the colour key rebuilds the plots, because a stroke is fixed when a
// plot is made.
const char kScript[] =
    R"JS(    var d = JSON.parse(document.getElementById('sweep-data').textContent);
    var keys = ['engram', 'script'].concat(d.params);
    var hidden = {};            // key -> {value: true} of values filtered out
    var colourBy = d.params.length ? d.params[0] : 'engram';
    var sortKey = 'id', sortUp = true;
    var plots = [];

    function values(key) {
      var seen = [];
      d.runs.forEach(function (r) { if (seen.indexOf(r[key]) < 0) seen.push(r[key]); });
      return seen.sort(function (a, b) { return a < b ? -1 : a > b ? 1 : 0; });
    }
    function shown(r) {
      return keys.every(function (k) { return !(hidden[k] && hidden[k][r[k]]); });
    }
    function colour(r) {
      return palette[values(colourBy).indexOf(r[colourBy]) % palette.length];
    }

    // Filters: one set of boxes per parameter.
    var filters = document.getElementById('filters');
    keys.forEach(function (k) {
      var vs = values(k);
      if (vs.length < 2) return;
      var fs = el('fieldset'); fs.appendChild(el('legend', k));
      vs.forEach(function (v) {
        var label = el('label'), box = el('input');
        box.type = 'checkbox'; box.checked = true;
        box.addEventListener('change', function () {
          hidden[k] = hidden[k] || {}; hidden[k][v] = !box.checked; update();
        });
        label.appendChild(box); label.appendChild(document.createTextNode(' ' + v + ' '));
        fs.appendChild(label);
      });
      filters.appendChild(fs);
    });
    var select = document.getElementById('colour-by');
    keys.forEach(function (k) {
      var o = el('option', k); o.value = k; if (k === colourBy) o.selected = true;
      select.appendChild(o);
    });
    select.addEventListener('change', function () { colourBy = select.value; drawPlots(); update(); });

    var columns = ['id', 'engram', 'script', 'cycles'].concat(d.params,
        ['status', 'exit_status', 'end_cycle', 'lines_learned', 'nodes_forgotten', 'wall_time',
         'message']);
    // Columns of paths and sentences: they break at '_' and '/', or anywhere as a last resort.
    var wrapped = ['engram', 'script', 'message'];
    function drawTable() {
      var t = document.getElementById('runs');
      t.textContent = '';
      var head = el('tr');
      columns.forEach(function (c) {
        var th = breakable('th', c + (c === sortKey ? (sortUp ? '\u00a0\u25b2' : '\u00a0\u25bc') : ''),
                           'sort');
        th.addEventListener('click', function () {
          sortUp = c === sortKey ? !sortUp : true; sortKey = c; drawTable();
        });
        head.appendChild(th);
      });
      head.appendChild(el('th', 'report'));
      t.appendChild(head);
      var rows = d.runs.filter(shown).slice().sort(function (a, b) {
        var x = a[sortKey], y = b[sortKey];
        var c = x === y ? 0 : x === null ? -1 : y === null ? 1 : x < y ? -1 : 1;
        return sortUp ? c : -c;
      });
      rows.forEach(function (r) {
        var tr = el('tr', undefined, r.status === 'failed' ? 'failed' : '');
        tr.setAttribute('data-run', r.id);
        columns.forEach(function (c) {
          var td = wrapped.indexOf(c) >= 0 ? breakable('td', r[c], 'wrap')
                                           : el('td', r[c], typeof r[c] === 'number' ? 'n' : '');
          if (c === 'id') {
            td.textContent = '';
            var s = el('span', undefined, 'swatch'); s.style.background = colour(r);
            td.appendChild(s); td.appendChild(document.createTextNode(r.id));
          }
          tr.appendChild(td);
        });
        // A run's report where one was made, else the command that makes it.
        var td = el('td', undefined, 'wrap');
        if (d.reports[r.id]) {
          var link = el('a', 'report'); link.href = 'runs/' + r.id + '/REPORT.html';
          td.appendChild(link);
        } else {
          td.appendChild(el('code', d.make_report + r.id));
        }
        tr.appendChild(td);
        t.appendChild(tr);
      });
    }

    function drawPlots() {
      plots.forEach(function (u) { u.destroy(); });
      plots = [];
      d.measures.forEach(function (m) {
        var box = document.getElementById(m.id);
        var ids = d.runs.map(function (r) { return r.id; }).filter(function (id) { return m.series[id]; });
        var tables = ids.map(function (id) { return m.series[id]; });
        var points = tables.reduce(function (n, t) { return n + t[0].length; }, 0);
        var data = tables.length ? uPlot.join(tables) : [[]];
        var series = [{ label: 'cycle' }];
        ids.forEach(function (id) {
          var r = d.runs.filter(function (x) { return x.id === id; })[0];
          series.push({ label: id, stroke: colour(r), width: 1, spanGaps: true, show: shown(r) });
        });
        var opts = {
          title: m.title, width: Math.max(500, (box.clientWidth || 600) - 4), height: 200,
          cursor: { sync: { key: 'cycles' }, drag: { x: true, y: false } },
          scales: { x: { time: false } },
          legend: { show: false },
          series: series,
          hooks: { draw: [function () { box.setAttribute('data-drawn', String(points)); }] }
        };
        plots.push(new uPlot(fitLabels(opts), data, box));
      });
    }

    // A run's answers to one typed word: each typing's cycle (@50), then its answers in order,
    // each in a box of its own, one repeated in a row counted ("blue x2"); three or more
    // typings in a row answered alike are one entry ("@50 ... @75010 (1875 typings)"). The
    // boxes wrap within the column; past kAnswersShown the rest is counted, and the whole list
    // is the cell's tooltip.
    var kAnswersShown = 12;
    function typingLabel(t) {
      if (t.at === null) return '';
      return t.typings > 1 ? '@' + t.at + ' \u2026 @' + t.to + ' (' + t.typings + ' typings)'
                           : '@' + t.at;
    }
    function answersCell(typings) {
      var td = el('td'), all = [], shown = 0;
      typings.forEach(function (t) {
        var label = typingLabel(t);
        if (label) {
          all.push(label);
          if (shown < kAnswersShown) td.appendChild(el('span', label, 'at'));
        }
        t.answers.forEach(function (a) {
          all.push(a[1] > 1 ? a[0] + ' x' + a[1] : a[0]);
          if (shown++ >= kAnswersShown) return;
          var box = el('span', a[0], 'answer');
          if (a[1] > 1) box.appendChild(el('span', ' x' + a[1], 'count'));
          td.appendChild(box);
        });
      });
      if (shown > kAnswersShown) {
        td.appendChild(el('span', 'and ' + (shown - kAnswersShown) + ' more', 'note'));
      }
      if (all.length) td.title = all.join('\n');
      return td;
    }

    function drawPrinted() {
      var t = document.getElementById('printed');
      t.textContent = '';
      var head = el('tr'); head.appendChild(el('th', 'run'));
      d.typed.forEach(function (w) { head.appendChild(el('th', w === '' ? '(before any typed line)' : w)); });
      t.appendChild(head);
      d.runs.filter(shown).forEach(function (r) {
        var tr = el('tr'); tr.appendChild(el('td', r.id));
        var p = d.printed[r.id];
        if (p) {
          d.typed.forEach(function (w) { tr.appendChild(answersCell(p[w] || [])); });
        } else {
          var none = el('td', 'nothing printed' + (r.status === 'done' ? '' : ' (' + r.status + ')'),
                        'note');
          none.colSpan = Math.max(1, d.typed.length);
          tr.appendChild(none);
        }
        t.appendChild(tr);
      });
    }

    function update() {
      drawTable();
      drawPrinted();
      plots.forEach(function (u) {
        for (var i = 1; i < u.series.length; ++i) {
          var r = d.runs.filter(function (x) { return x.id === u.series[i].label; })[0];
          if (r) u.setSeries(i, { show: shown(r) });
        }
      });
      var legend = document.getElementById('legend');
      legend.textContent = '';
      values(colourBy).forEach(function (v, i) {
        var s = el('span', undefined, 'swatch'); s.style.background = palette[i % palette.length];
        legend.appendChild(s); legend.appendChild(document.createTextNode(v + '  '));
      });
    }

    drawPlots();
    update();
)JS";

// The runs whose folder beside the page holds a report, and the command that makes one for
// the others ("tarnix-report OUT/runs/" before the run's id).
void add_reports(const std::filesystem::path& page, json& data) {
  // The same runs/<id>/REPORT.html path, relative to the page, is what the script links to.
  const std::filesystem::path runs = page.parent_path() / "runs";
  data["reports"] = json::object();
  for (const json& r : data["runs"]) {
    const std::string id = r["id"].get<std::string>();
    // With an error_code, exists reports false rather than throwing, so a folder that cannot be
    // read counts as having no report.
    std::error_code ec;
    if (std::filesystem::exists(runs / id / "REPORT.html", ec)) data["reports"][id] = true;
  }
  // The command ends in "/" because the script appends the run's id to it, giving the full command
  // shown in that run's row.
  data["make_report"] = "tarnix-report " + shell_word(runs.string()) + "/";
}

}  // namespace

void write_page(const std::filesystem::path& db_path, const std::filesystem::path& page) {
  Database db(db_path, true);
  std::vector<std::string> params, typed_words;
  json data = json::object();
  // read_runs must run first: it fills params, add_reports walks data["runs"], and read_measures
  // sizes its thinning from the run count.
  data["runs"] = read_runs(db, params);
  add_reports(page, data);
  data["params"] = params;
  data["measures"] = read_measures(db, data["runs"].size());
  data["printed"] = read_printed(db, typed_words);
  data["typed"] = typed_words;

  // The body holds only empty containers (filters, colour-by, legend, runs, printed and one div
  // per plot); the script fills them by id, so an id renamed here must also be renamed in kScript.
  std::ostringstream out;
  // The database's file name is passed through html_text before it goes into the page text.
  out << tarnix_pages::page_head("tarnix sweep", kStyle) << "<p class=\"note\">"
      << data["runs"].size() << " runs, from "
      << tarnix_pages::html_text(db_path.filename().string()) << ".</p>\n"
      << "<h2 id=\"filters-title\">Filters</h2>\n<div id=\"filters\"></div>\n"
      << "<p>Colour the lines by <select id=\"colour-by\"></select> <span "
         "id=\"legend\"></span></p>\n"
      << "<h2 id=\"runs-title\">Runs</h2>\n<p class=\"note\">Click a column's title to sort by "
         "it. A run's own report is linked once made: run the command in its row, then the "
         "sweep again.</p>\n<table id=\"runs\"></table>\n"
      << "<h2 id=\"plots-title\">Over the cycles</h2>\n<p class=\"note\">One line per run. Drag "
         "across a plot to zoom in, double-click to zoom out. Long runs are thinned to the "
         "lowest and highest value of each span of cycles.</p>\n<div class=\"plots\">\n";
  // One div per measure, in kMeasures' order, each with the same id the measure carries in the
  // data.
  for (const json& m : data["measures"])
    out << "<div class=\"plot\" id=\"" << m["id"].get<std::string>() << "\"></div>\n";
  out << "</div>\n<h2 id=\"printed-title\">What each run printed for each typed line</h2>\n"
      << "<p class=\"note\">Each typing of a word by the cycle it was typed at (@50), then each "
         "cycle's text after it in a box; the same text printed again in a row after one typing "
         "is counted (blue x2), and three or more typings in a row answered alike are one entry "
         "(@50 &#8230; @75010 (1875 typings)). An empty cell: the run printed nothing after that "
         "word. Hover over a cell for all of it.</p>\n"
      << "<div class=\"wide\"><table id=\"printed\"></table></div>\n";
  // kScript parses sweep-data and calls uPlot, so the chart script and the data come before the
  // page script.
  out << tarnix_pages::chart_script() << tarnix_pages::data_script("sweep-data", data)
      << tarnix_pages::page_script(kSetup, kScript);
  // The page is built in memory and written in one call only after every query has succeeded.
  write_text(page, out.str());
}

}  // namespace sweep
