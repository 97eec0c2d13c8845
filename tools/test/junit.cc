/*
 * Turns test results into JUnit XML, and into the plain failure text that both the XML and the
 * runner's console report use. junit_xml walks `folders` in order and gathers each folder's
 * results into one testsuite, counting its cases, failures and time. A failed case's failure
 * element takes the first failure's expectation as its message and every failure's text as its
 * body. All attribute and element text goes through escaped, which keeps valid UTF-8 and writes
 * bytes XML 1.0 cannot hold as \xNN.
 */
#include "tools/test/junit.h"

#include <cstdio>

namespace engram_test {

namespace {

// The length of the UTF-8 character that begins at s[i], or 0 when the bytes there are none.
size_t utf8_length(const std::string& s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: F0 to F4 four bytes, E0 onward three, C2 to DF two, while
  // continuation bytes and C0, C1 give 0; "é" is C3 A9, so 2, and A9 passes the 10xxxxxx check
  // below.
  const size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
  }
  // Overlong forms, UTF-16's surrogates and U+FFFE, U+FFFF are no characters of XML.
  const auto b = static_cast<unsigned char>(s[i + 1]);
  // OR-ing the third byte with 1 maps both BE and BF to BF, so one test rejects EF BF BE and EF BF
  // BF alike.
  if ((c == 0xe0 && b < 0xa0) || (c == 0xed && b > 0x9f) || (c == 0xf0 && b < 0x90) ||
      (c == 0xf4 && b > 0x8f) ||
      (c == 0xef && b == 0xbf && (static_cast<unsigned char>(s[i + 2]) | 1) == 0xbf)) {
    return 0;
  }
  return n;
}

// Text for an attribute or element: the five markup characters escaped, UTF-8 characters as
// they are (a path or a case name may hold them), and control bytes and stray bytes (which
// XML 1.0 cannot hold) written as a visible \xNN.
std::string escaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      if (const size_t n = utf8_length(s, i)) {
        out += s.substr(i, n);
        // Skips the continuation bytes; the loop's ++i steps past the last one.
        i += n - 1;
        continue;
      }
    }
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
        // Newline and tab pass through; DEL, other controls and any high byte that began no valid
        // character become visible, so a lone 0xff is written as \xff.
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

std::string failure_text(const std::string& folder, const Failure& f, const std::string& repro) {
  // Each line of detail is indented four spaces, and the indent left after a final newline is
  // trimmed: "a\nb\n" becomes "    a\n    b\n".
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
  if (repro.empty()) return text;
  // at_end sends the reader to goto end, a positive cycle to goto N; with cycle 0 the debugger
  // already opens at the start, so nothing is to be typed.
  return text + "  reproduce: " + repro +
         (f.at_end      ? ", then at its prompt: goto end\n"
          : f.cycle > 0 ? ", then at its prompt: goto " + std::to_string(f.cycle) + "\n"
                        : " (it opens stopped before cycle 1)\n");
}

std::string junit_xml(const std::vector<std::string>& folders, const std::vector<Result>& results) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"tarnix-test\">\n";
  // Each listed folder gets a testsuite even with no results, then tests="0"; results whose folder
  // is not listed are left out.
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
      for (const Failure& f : r.failures) body += failure_text(folder, f, r.repro);
      // A failed case with no failures listed still gets a message, "failed".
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
