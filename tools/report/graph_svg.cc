/*
 * Lays out a DOT graph as SVG by running an external layout program, then trims the result so it
 * can sit inline in an HTML page. layout_svg writes the graph into a Scratch folder and runs the
 * program with its output and errors sent to /dev/null. It reads back the SVG and passes it
 * through inline_svg. Scratch removes the folder and everything in it when layout_svg returns, on
 * success or failure alike. Every failure leaves an empty result and a message in error.
 */
#include "tools/report/graph_svg.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "formats/atomic_file.h"
#include "formats/run_folder.h"
#include "formats/text_file.h"
#include "host/spawn.h"

namespace run_report {

namespace {

// A scratch folder for dot's input and output, removed with this object.
class Scratch {
 public:
  Scratch() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnix-report-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place. On failure path_ stays empty, which layout_svg reports
    // before writing anything.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The inline form: from "<svg" on, without comments and the namespace declarations (the
// page's HTML parser puts the element into the SVG namespace by itself).
std::string inline_svg(const std::string& svg) {
  const size_t start = svg.find("<svg");
  if (start == std::string::npos) return "";
  std::string s;
  // Copies the text between comments. An unclosed "<!--" drops everything after it.
  for (size_t at = start; at < svg.size();) {
    const size_t comment = svg.find("<!--", at);
    const size_t stop = comment == std::string::npos ? svg.size() : comment;
    s.append(svg, at, stop - at);
    if (comment == std::string::npos) break;
    const size_t end = svg.find("-->", comment);
    at = end == std::string::npos ? svg.size() : end + 3;
  }
  // Only the first occurrence of each attribute goes, together with its quoted value.
  for (const char* attr : {" xmlns=\"", " xmlns:xlink=\""}) {
    const size_t a = s.find(attr);
    if (a == std::string::npos) continue;
    const size_t close = s.find('"', a + std::strlen(attr));
    if (close != std::string::npos) s.erase(a, close + 1 - a);
  }
  return s;
}

}  // namespace

std::string layout_svg(const std::string& dot, const std::string& dot_program, std::string& error) {
  Scratch scratch;
  if (scratch.path().empty()) {
    error = "cannot create a scratch folder";
    return "";
  }
  const std::string in = (scratch.path() / "graph.dot").string();
  const std::string out = (scratch.path() / "graph.svg").string();
  if (!tarnix::write_file_in_place(in, dot, error)) {
    error = "cannot write " + in + ": " + error;
    return "";
  }
  std::string failure;
  tarnix_process::Command dot_run{.program = dot_program,
                                  .args = {"-Tsvg", "-o", out, in},
                                  .dir = {},
                                  .out = "/dev/null",
                                  .errors = "/dev/null"};
  dot_run.search_path = true;
  const int status = tarnix_process::run(dot_run, failure);
  if (!failure.empty()) {
    // Said as "cannot run DOT: the reason", the program being another project's.
    error = "cannot run" + failure.substr(std::string_view("cannot start").size());
    return "";
  }
  if (status != 0) {
    error = dot_program + " failed on the graph";
    return "";
  }
  const auto svg = tarnix::read_file(out);
  const std::string inlined = svg ? inline_svg(*svg) : "";
  // Output without "<svg" or no output file at all also counts as no picture.
  if (inlined.empty()) error = dot_program + " wrote no picture";
  return inlined;
}

}  // namespace run_report
