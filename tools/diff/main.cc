// tarnix-diff A B: where two runs part, in the words of their engrams.
#include <iostream>
#include <string>

#include "host/cli/command_line.h"
#include "tools/diff/compare.h"
#include "tools/diff/run_view.h"

// The exit status is 0 for the same runs and 1 for different ones; it is 2 for a usage error, an
// unreadable run or output that cannot be written.
int main(int argc, char** argv) {
  CLI::App app{
      "Compares two runs, each a run folder (its RECORD.jsonl, the dumps, the console text and "
      "a saved run.state when kept) or a saved state. A summary comes first: the inputs that "
      "differ (PARAM.TXT's numbers by name, SCRIPT, the engram's files), the first cycle at "
      "which the records part, how many lines only one final table holds, and how much of "
      "each other part differs. Then the details: what differed at that cycle (the ideas, a "
      "register, a learned line, a typed or printed text), the lines only one final table "
      "holds, what each printed after each typed line, the final visual fields and registers "
      "where they differ. Nodes are named with each run's own engram.",
      "tarnix-diff"};
  tarnix_cli::add_version(app);
  std::string a, b;
  app.add_option("A", a, "The first run: a folder or a saved state")->required();
  app.add_option("B", b, "The second run: a folder or a saved state")->required();
  run_diff::CompareOptions options;
  app.add_option("--limit", options.limit,
                 "At most N lines of each part of the details, saying how many are left out; "
                 "the printed texts then list only the typed lines where they differ "
                 "(default 0: every line)")
      ->option_text("N")
      ->check(CLI::Range(size_t{0}, size_t{1000000000}));
  app.footer(
      "Reads:  in a folder RECORD.jsonl, ENGOUT.TXT, LRN.TXT, LOG.TXT, WORD.TXT, REGRESSION.TXT,\n"
      "        VISOUT.TXT, CONSOLE.TXT (or console.txt), run.state, and the inputs PARAM.TXT,\n"
      "        SCRIPT, ENGRAM.TXT, ARY.TXT, VIS.TXT and VIS1.TXT, each when there\n"
      "A RECORD.jsonl of another run than the dumps beside it (its last line names the dumps\n"
      "its run wrote) is left out, with a line on standard error saying why.\n"
      "Exit status: 0 when the runs are the same, 1 when they differ, 2 for a usage error, a\n"
      "run that cannot be read or standard output that cannot be written.\n");
  // A non-negative result is the status to exit with at once; only a negative one lets the
  // comparison run.
  const int parsed = tarnix_cli::parse(app, argc, argv);
  if (parsed >= 0) return parsed;

  run_diff::RunView ra, rb;
  std::string error;
  // Both loads share one error string, and B is loaded only after A succeeds, so the message is
  // the first failure's.
  if (!run_diff::load_run(a, ra, error) || !run_diff::load_run(b, rb, error)) {
    std::cerr << "tarnix-diff: " << error << "\n";
    return 2;
  }
  // A record's note goes to standard error even when the record was kept, and says so when it was
  // left out.
  for (const run_diff::RunView* r : {&ra, &rb}) {
    if (r->record_note.empty()) continue;
    std::cerr << "tarnix-diff: " << r->record_note
              << (r->record_left_out ? " (the record is left out)" : "") << "\n";
  }
  // The names match the "A =" and "B =" header printed below.
  const run_diff::Comparison c = run_diff::compare_runs(ra, rb, "A", "B", options);
  // Runs that are the same print nothing on standard output.
  if (c.same) return 0;
  std::cout << "A = " << a << "\nB = " << b << "\n" << c.summary << c.text;
  // The status is 1 once the report is written, or 2 when standard output could not take it.
  return tarnix_cli::checked_output(1, 2);
}
