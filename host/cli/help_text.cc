#include "host/cli/help_text.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnix_cli {
namespace {

size_t indent_of(const std::string& line) {
  const size_t at = line.find_first_not_of(' ');
  return at == std::string::npos ? line.size() : at;
}

// A line that names what follows it: a capital, at most 16 letters and blanks, a colon, then
// a blank or nothing ("Reads:", "Exit status:"). Returns the label's length with its colon,
// 0 when the line has none.
size_t label_length(const std::string& line) {
  if (line.empty() || line[0] < 'A' || line[0] > 'Z') return 0;
  for (size_t i = 1; i < line.size() && i <= 16; ++i) {
    const char c = line[i];
    if (c == ':') return i + 1 < line.size() && line[i + 1] != ' ' ? 0 : i + 1;
    if (c != ' ' && (c < 'a' || c > 'z') && (c < 'A' || c > 'Z')) return 0;
  }
  return 0;
}

struct Paragraph {
  std::string text;  // its lines joined, the first with its indentation
  size_t first = 0;  // the first line's indentation
  size_t hang = 0;   // where its continuation lines start
  bool hang_known = false;
};

// Whether a line indented by `indent` continues `p`; learns the paragraph's hanging indent
// from its second line.
bool continues(Paragraph& p, size_t indent) {
  if (p.hang_known) return indent == p.hang;
  if (indent > p.first || (indent == 0 && p.first == 0)) {
    p.hang = indent;
    p.hang_known = true;
    return true;
  }
  return false;
}

void lay_out(const Paragraph& p, size_t width, std::string& out) {
  std::string line = p.text;
  size_t lead = p.first;
  for (;;) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.size() <= width) break;
    size_t cut = line.rfind(' ', width);
    if (cut == std::string::npos || cut < lead) cut = line.find(' ', width);  // a long word
    if (cut == std::string::npos) break;
    const size_t end = line.find_last_not_of(' ', cut);
    const size_t next = line.find_first_not_of(' ', cut);
    if (end == std::string::npos || end < lead || next == std::string::npos) break;
    out.append(line, 0, end + 1);
    out += '\n';
    line = std::string(p.hang, ' ') + line.substr(next);
    lead = p.hang;
  }
  out += line;
  out += '\n';
}

}  // namespace

std::string wrap_paragraphs(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  std::string out;
  Paragraph p;
  bool open = false, ends_in_colon = false;
  const auto close = [&] {
    if (open) lay_out(p, width, out);
    open = false;
  };
  for (const std::string& line : lines) {
    const size_t indent = indent_of(line);
    if (indent == line.size()) {  // a blank line
      close();
      out += '\n';
      continue;
    }
    const size_t label = indent == 0 ? label_length(line) : 0;
    if (open && !(ends_in_colon && indent > 0) && label == 0 && continues(p, indent)) {
      p.text += ' ';
      p.text.append(line, indent, std::string::npos);
    } else {
      close();
      p = Paragraph{line, indent, 0, false};
      // A label aligned with blanks ("Reads:  ") sets where its paragraph's lines go on.
      if (label > 0 && line.compare(label, 2, "  ") == 0) {
        p.hang = indent_of(line.substr(label)) + label;
        p.hang_known = true;
      }
      open = true;
    }
    const size_t last = line.find_last_not_of(' ');
    ends_in_colon = line[last] == ':';
  }
  close();
  // The text's own last line end, or none.
  if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
  return out;
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
  return wrap_paragraphs(CLI::Formatter::make_description(app));
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
  return wrap_paragraphs(CLI::Formatter::make_footer(app));
}

// The option's name and value in the first column, its description from the column width on
// (the next line when the name reaches that far), each of its lines starting there. An
// argument's name (DIR, PLAN) already says what it takes: its value's type (TEXT) is left out.
std::string HelpFormatter::make_option(const CLI::Option* opt, bool is_positional) const {
  std::string opts = make_option_opts(opt);
  const std::string type = " " + opt->get_type_name();
  if (is_positional && type.size() > 1 && opts.starts_with(type)) opts.erase(0, type.size());
  const std::string name = "  " + make_option_name(opt, is_positional) + opts;
  const size_t column = get_column_width();
  std::string out = name;
  if (name.size() < column) out.append(column - name.size(), ' ');
  const std::string description = make_option_desc(opt);
  if (!description.empty()) {
    if (name.size() >= column) out += "\n" + std::string(column, ' ');
    const size_t room = kHelpWidth > column + 20 ? kHelpWidth - column : 20;
    const std::string wrapped = wrap_paragraphs(description, room);
    for (char c : wrapped) {
      out += c;
      if (c == '\n') out.append(column, ' ');
    }
  }
  return out + "\n";
}

void wrap_help(CLI::App& app) {
  auto formatter = std::make_shared<HelpFormatter>();
  formatter->column_width(app.get_formatter()->get_column_width());
  app.formatter(formatter);
}

}  // namespace tarnix_cli
