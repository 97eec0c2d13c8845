#include "tests/support/page_probe.h"

#include <regex>
#include <vector>

#include "tests/support/support.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// Keeps every plot the page makes (the chart library's constructor wrapped before the page's
// own script runs), waits until each says it was drawn (the pages mark data-drawn), then
// writes into <pre id="probe"> a line per plot, "cut ID N LABELS": the tick labels that do
// not lie whole within the plot's canvas (a y label wider than the room left of its ticks, an
// x label centred on its tick past either side); and a line per table, "overflow ID N": how
// far it reaches past the window's right edge.
const char kProbe[] = R"JS(<script>
(function () {
  var Chart = uPlot, plots = [];
  window.uPlot = function (opts, data, target) {
    var u = new Chart(opts, data, target);
    plots.push(u);
    return u;
  };
  Object.keys(Chart).forEach(function (k) { window.uPlot[k] = Chart[k]; });

  function cutLabels(u) {
    var cut = [];
    u.axes.forEach(function (axis) {
      if (!axis.show || !axis._values) return;
      u.ctx.font = axis.font[0];
      axis._values.forEach(function (v, k) {
        if (v === null) return;
        var w = u.ctx.measureText(String(v)).width / Chart.pxRatio;
        if (axis.side === 3) {
          if (axis._pos - axis.ticks.size - axis.gap - w < 0) cut.push(v);
        } else if (axis.side === 2) {
          var x = u.valToPos(axis._splits[k], axis.scale) + u.bbox.left / Chart.pxRatio;
          if (x - w / 2 < 0 || x + w / 2 > u.width) cut.push(v);
        }
      });
    });
    return cut;
  }
  function measure() {
    var boxes = document.querySelectorAll('.uplot');
    for (var i = 0; i < boxes.length; ++i) {
      if (!boxes[i].parentNode.hasAttribute('data-drawn')) return setTimeout(measure, 50);
    }
    var lines = plots.map(function (u) {
      var cut = cutLabels(u);
      return 'cut ' + u.root.parentNode.id + ' ' + cut.length + ' ' + cut.join(';');
    });
    var right = document.documentElement.clientWidth;
    document.querySelectorAll('table[id]').forEach(function (t) {
      var over = Math.ceil(t.getBoundingClientRect().right - right);
      lines.push('overflow ' + t.id + ' ' + Math.max(0, over));
    });
    var pre = document.createElement('pre');
    pre.id = 'probe';
    pre.textContent = lines.join('\n') + '\n';
    document.body.appendChild(pre);
  }
  window.addEventListener('load', function () { setTimeout(measure, 0); });
})();
</script>
)JS";

}  // namespace

bool measure_page(const std::string& browser, const fs::path& page, const fs::path& scratch,
                  int width, PageMeasures& out, std::string& error) {
  // The probe goes after the chart library, before the page's data and script.
  std::string html = read_file(page);
  const size_t data = html.find("<script type=\"application/json\"");
  if (data == std::string::npos) {
    error = "the page has no data script";
    return false;
  }
  const fs::path probed = scratch / ("probed-" + page.filename().string());
  write_file(probed, html.insert(data, kProbe));
  std::vector<std::string> args = browser_args(scratch / "profile");
  args.push_back("--window-size=" + std::to_string(width) + ",900");
  args.push_back("--dump-dom");
  args.push_back("file://" + probed.string());
  const fs::path dom = scratch / "probed-dom.html", errors = scratch / "probed-browser.err";
  if (run_program(browser, args, scratch, dom, "", errors) != 0) {
    error = "the browser failed: " + read_file(errors);
    return false;
  }
  out = PageMeasures{};
  out.dom = read_file(dom);
  const size_t begin = out.dom.find("<pre id=\"probe\">");
  if (begin == std::string::npos) {
    error = "the probe did not finish (a plot never drawn?)";
    return false;
  }
  const std::string text = out.dom.substr(begin, out.dom.find("</pre>", begin) - begin);
  const std::regex line("(cut|overflow) (\\S+) ([0-9]+) ?([^\n]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    if ((*it)[1] == "cut") {
      out.cut_labels[(*it)[2]] = (*it)[4];
    } else {
      out.overflow[(*it)[2]] = std::stoi((*it)[3]);
    }
  }
  return true;
}

}  // namespace test_support
