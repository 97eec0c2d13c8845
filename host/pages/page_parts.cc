#include "host/pages/page_parts.h"

namespace report_assets {
extern const char kChartJs[];
extern const char kChartCss[];
}  // namespace report_assets

namespace tarnix_pages {

std::string page_head(const std::string& title, const char* style) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         "</title>\n<style>\n" + report_assets::kChartCss + "\n" + style +
         "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n<div id=\"errors\"></div>\n";
}

namespace {

// Plot options that keep every tick label whole. The library gives each axis a fixed room
// (50 pixels beside the plot, 25 to its right), which cuts the labels of large numbers:
// "20,000" shows as "0,000". Here the y axis is as wide as its widest label, and the plot
// keeps room on each side for half the widest x label, which is centred on its tick and may
// stand at either end. The library asks for the sizes again until they settle.
const char kFitLabels[] = R"JS(function fitLabels(opts) {
  function widest(u, axis, values) {
    u.ctx.font = axis.font[0];
    var w = 0;
    (values || []).forEach(function (v) {
      if (v !== null) w = Math.max(w, u.ctx.measureText(String(v)).width);
    });
    return w / uPlot.pxRatio;
  }
  function halfX(u) { return Math.ceil(widest(u, u.axes[0], u.axes[0]._values) / 2) + 2; }
  opts.axes = opts.axes || [{}, {}];
  opts.axes[1].size = function (u, values, i, cycle) {
    if (!values) return 50;
    var axis = u.axes[i];
    var size = Math.max(Math.ceil(axis.ticks.size + axis.gap + widest(u, axis, values)) + 2,
                        halfX(u));
    return cycle > 1 ? Math.max(size, axis._size) : size;
  };
  opts.padding = [null, function (u, side, sides, cycle) {
    var room = Math.max(16, halfX(u));
    return cycle > 1 ? Math.max(room, u._padding[side]) : room;
  }, null, null];
  return opts;
}
)JS";

}  // namespace

std::string chart_script() {
  return std::string("<script>\n") + report_assets::kChartJs + "\n" + kFitLabels + "</script>\n";
}

std::string data_script(const std::string& id, const nlohmann::json& data) {
  return "<script type=\"application/json\" id=\"" + id + "\">" + script_json(data) + "</script>\n";
}

std::string page_script(const char* setup, const char* body) {
  return std::string(R"JS(<script>
(function () {
  var errors = [];
  function mark() {
    document.getElementById('errors').textContent = errors.join('\n');
    document.body.setAttribute('data-status', errors.length ? 'error' : 'ok');
  }
  window.addEventListener('error', function (e) { errors.push(String(e.message)); mark(); });
)JS") + setup +
         "  try {\n" + body + R"JS(  } catch (e) {
    errors.push(String(e && e.stack || e));
  }
  mark();
})();
</script>
</body>
</html>
)JS";
}

std::string script_json(const nlohmann::json& j) {
  const std::string s = j.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<' && i + 1 < s.size() && s[i + 1] == '/') {
      out += "<\\/";
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string html_char(unsigned char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return std::string(1, static_cast<char>(c));
  }
}

std::string html_text(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += html_char(c);
    }
  }
  return out;
}

}  // namespace tarnix_pages
