#include "tools/test/junit.h"

#include <cstdio>

namespace engram_test {

namespace {

// Text for an attribute or element: the five markup characters escaped, and control bytes
// (which XML 1.0 cannot hold at all) written as a visible \xNN.
std::string escaped(const std::string& s) {
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        if ((c < 0x20 && ch != '\n' && ch != '\t') || c >= 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

}  // namespace

std::string failure_text(const std::string& folder, const Failure& f) {
  std::string text = shown_file(folder) + ":" + std::to_string(f.line) + ": expected " +
                     f.expected + "\n  happened: " + f.happened + "\n";
  if (!f.detail.empty()) {
    std::string indented = "    ";
    for (char c : f.detail) {
      indented += c;
      if (c == '\n') indented += "    ";
    }
    while (!indented.empty() && indented.back() == ' ') indented.pop_back();
    text += indented;
    if (text.back() != '\n') text += '\n';
  }
  return text;
}

std::string junit_xml(const std::vector<std::string>& folders, const std::vector<Result>& results) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"tarnix-test\">\n";
  for (const std::string& folder : folders) {
    int tests = 0, failed = 0;
    double time = 0;
    std::string cases;
    for (const Result& r : results) {
      if (r.folder != folder) continue;
      ++tests;
      time += r.seconds;
      cases += "    <testcase classname=\"" + escaped(folder) + "\" name=\"" + escaped(r.name) +
               "\" time=\"" + seconds(r.seconds) + "\"";
      if (r.ok) {
        cases += "/>\n";
        continue;
      }
      ++failed;
      std::string body;
      for (const Failure& f : r.failures) body += failure_text(folder, f);
      if (!r.repro.empty()) body += r.repro + "\n";
      const std::string first =
          r.failures.empty() ? "failed" : "expected " + r.failures[0].expected;
      cases += ">\n      <failure message=\"" + escaped(first) + "\">" + escaped(body) +
               "</failure>\n    </testcase>\n";
    }
    xml += "  <testsuite name=\"" + escaped(folder) + "\" tests=\"" + std::to_string(tests) +
           "\" failures=\"" + std::to_string(failed) + "\" errors=\"0\" time=\"" + seconds(time) +
           "\">\n" + cases + "  </testsuite>\n";
  }
  return xml + "</testsuites>\n";
}

}  // namespace engram_test
