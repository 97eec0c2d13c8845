// builtins-doc: prints the reference of the built-in nodes (docs/built-ins.md).
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <string>

#include "tarnix/version.h"
#include "tools/builtins_doc/builtins_doc.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the reference of the engine's built-in nodes as Markdown."};
  app.set_version_flag("--version", TARNIX_VERSION);
  std::string output;
  app.add_option("-o,--output", output, "file to write (default: standard output)");
  CLI11_PARSE(app, argc, argv);

  const std::string md = tarnix::builtins_markdown();
  if (output.empty()) {
    std::cout << md;
    return 0;
  }
  std::ofstream out(output, std::ios::binary);
  out << md;
  if (!out) {
    std::cerr << "builtins-doc: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
