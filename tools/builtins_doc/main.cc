// builtins-doc: prints the reference of the built-in nodes (docs/built-ins.md).
#include <iostream>
#include <string>

#include "formats/atomic_file.h"
#include "host/cli/command_line.h"
#include "tools/builtins_doc/builtins_doc.h"

// The second argument is the program name that parse() prints before usage errors and beside the
// version.
int main(int argc, char** argv) {
  CLI::App app{"Writes the reference of the engine's built-in nodes as Markdown.", "builtins-doc"};
  tarnix_cli::add_version(app);
  app.footer(
      "Reads:  nothing: the node list and the action chain are the engine's own\n"
      "Writes: FILE, or standard output\n"
      "Exit status: 0 after writing; 1 when FILE (or standard output) cannot be written; 2\n"
      "for a usage error.\n");
  // Stays empty unless -o is given, and empty means standard output.
  std::string output;
  app.add_option("-o,--output", output, "file to write (default: standard output)")
      ->option_text("FILE");
  const int parsed = tarnix_cli::parse(app, argc, argv);
  // A status of 0 or 2 from help, version or a usage error ends the program before any text is
  // made.
  if (parsed >= 0) return parsed;

  const std::string md = tarnix::builtins_markdown();
  if (output.empty()) {
    std::cout << md;
    return tarnix_cli::checked_output(0);
  }
  std::string error;
  // On failure `error` receives the reason, which is printed after the file name.
  if (!tarnix::write_file_atomically(output, md, error)) {
    std::cerr << "builtins-doc: cannot write " << output << ": " << error << "\n";
    return 1;
  }
  return 0;
}
