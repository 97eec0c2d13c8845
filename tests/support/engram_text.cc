/*
 * Builds the fixed-column texts the tools read. pad blank-fills or cuts a name to 14 characters,
 * and src, ary and listing build their fields from it, so every name field is exactly 14 wide.
 */
#include "tests/support/engram_text.h"

namespace tools_test {

std::string pad(const std::string& text) {
  std::string padded = text;
  padded.resize(14, ' ');
  return padded;
}

std::string src(char type, const std::string& source, const std::string& relation,
                const std::string& destination, const std::string& output) {
  return std::string(1, type) + ' ' + pad(source) + pad(relation) + pad(destination) + pad(output) +
         '\n';
}

std::string ary(const std::map<int, std::string>& names) {
  std::string text;
  for (const auto& [number, name] : names) {
    std::string digits = std::to_string(number);
    // Right-aligns the number in four columns: 7 gives "   7" and 218 gives " 218". A number of
    // four or more digits gets no leading blank.
    text += std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits + "  " +
            pad(name) + " .\n";
  }
  return text;
}

std::string listing(const std::map<int, std::string>& names, int highest) {
  std::string text;
  // A `highest` of zero or less gives empty text. Names numbered above `highest` are left out.
  for (int i = 1; i <= highest; ++i) {
    auto named = names.find(i);
    text += ' ' + std::to_string(i) + ' ' + pad(named == names.end() ? "" : named->second) + " \n";
  }
  return text;
}

const std::map<int, std::string>& fixed_names() {
  static const std::map<int, std::string> names{
      {1, "null"}, {204, "yes"}, {205, "no"}, {218, "always"}, {241, "print"}};
  return names;
}

}  // namespace tools_test
