// The --help text of every program, wrapped to the 80 columns of a standard terminal whatever
// the length of the strings it is written in: the description and the footer are laid out
// again as paragraphs, and an option's description runs on under its own column.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

namespace tarnix_cli {

constexpr size_t kHelpWidth = 80;

// `text` as paragraphs of at most `width` columns (a word longer than that stands alone on
// its line). A line end is kept before a blank line, between a line ending in ':' and the
// indented lines it introduces, and before a line that starts with a label ("Reads:", "Exit
// status:"); elsewhere a line continues its paragraph when it is indented as the paragraph's
// continuation lines are: under the text of a label aligned with blanks ("Reads:  "), deeper
// than the first line (an option's description), or, in plain prose, not at all.
std::string wrap_paragraphs(const std::string& text, size_t width = kHelpWidth);

// The help's layout: CLI11's own, wrapped as above.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_description(const CLI::App* app) const override;
  std::string make_footer(const CLI::App* app) const override;
  std::string make_option(const CLI::Option* opt, bool is_positional) const override;
};

// Puts the wrapping formatter on `app`, keeping the column width set for its options.
void wrap_help(CLI::App& app);

}  // namespace tarnix_cli
