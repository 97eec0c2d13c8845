// Everything tarnix-report does between its command line and the page on disk.
#pragma once

#include <string>

namespace run_report {

struct ReportOptions {
  std::string dir = ".";
  std::string record;               // "": DIR/RECORD.jsonl when it exists
  std::string output;               // "": DIR/REPORT.html; else from the current directory
  std::string dot_program = "dot";  // Graphviz's layout program
};

// Where the page goes: the -o file as given, or REPORT.html in DIR as DIR was named
// ("mine/REPORT.html"; just "REPORT.html" for the current folder).
std::string output_path(const ReportOptions& options);

// Reads the run folder and the record, lays out the graph, writes the page. False (with
// `error`) when the folder or a record named on the command line cannot be read, or the page
// cannot be written. A record that is not of the run whose dumps are in the folder is left
// out: the page says why in one line, and `warning` (when given) gets that line.
bool make_report(const ReportOptions& options, std::string& error, std::string* warning = nullptr);

}  // namespace run_report
