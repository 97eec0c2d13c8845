// tarnix-report [DIR] [--record FILE] [-o FILE]: one self-contained HTML page about the run
// in DIR.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>

#include "host/cli/command_line.h"
#include "tools/report/report.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Writes one HTML page about the engine's run in DIR, to open in any browser, offline:\n"
      "a summary, plots over the cycles (lineno, learned nodes in use, pl, fatigue, ideas;\n"
      "typed lines marked; zoomable), the typed lines and what was printed, the learned lines\n"
      "in words, how often each action ran, the final visual field and the page, and the\n"
      "program graph (drawn by Graphviz's dot when it is installed).\n"
      "Reads LOG.TXT, WORD.TXT, LRN.TXT, ENGOUT.TXT, REGRESSION.TXT, VISOUT.TXT, VIS1.TXT,\n"
      "PARAM.TXT and the record the engine wrote with --record.\n"
      "Writes the page to DIR/REPORT.html (or the -o FILE) and says where on standard\n"
      "output: \"tarnix-report: wrote DIR/REPORT.html\". Plots need the run recorded: run it\n"
      "with --record DIR/RECORD.jsonl (tarnix-run DIR SCRIPT -- --record DIR/RECORD.jsonl).\n"
      "A record of another run than the dumps in DIR (its last line names the dumps its run\n"
      "wrote) is left out: the page and a line on standard error say why.\n"
      "Exit status: 0 (also with a record left out), 1 when a file cannot be read or the page\n"
      "(or standard output) cannot be written, 2 on a usage error.",
      "tarnix-report"};
  // DIR, --record and -o are all optional. When one is not given, its default (the current folder,
  // DIR/RECORD.jsonl, DIR/REPORT.html) is left to make_report and output_path.
  run_report::ReportOptions options;
  app.add_option("DIR", options.dir, "the run folder (default: the current directory)");
  app.add_option("--record", options.record,
                 "the run's per-cycle record (default: DIR/RECORD.jsonl when it exists)")
      ->option_text("FILE");
  app.add_option("-o,--output", options.output,
                 "the page to write, from the current directory (default: DIR/REPORT.html)")
      ->option_text("FILE");
  tarnix_cli::add_version(app);
  // A non-negative result is an exit status to return at once, as after --help, --version or a
  // usage error. A negative one means the command line was accepted.
  if (const int status = tarnix_cli::parse(app, argc, argv); status >= 0) {
    return status;
  }
  std::string error, warning;
  // A record that does not belong to the dumps is no failure: make_report succeeds and fills
  // warning, and the exit status stays 0.
  if (!run_report::make_report(options, error, &warning)) {
    std::fprintf(stderr, "tarnix-report: %s\n", error.c_str());
    return 1;
  }
  if (!warning.empty()) {
    std::fprintf(stderr, "tarnix-report: %s (the record is left out of the page)\n",
                 warning.c_str());
  }
  // output_path works from the same options as make_report did, so it names the page just written.
  std::printf("tarnix-report: wrote %s\n", run_report::output_path(options).c_str());
  // Going through checked_output, the 0 can still become 1 when standard output could not be
  // written, as the help text says.
  return tarnix_cli::checked_output(0);
}
