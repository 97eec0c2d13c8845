// Builders of the tools' input texts: engram source lines, ARY.TXT name tables and the name
// listing that ends LOG.TXT.
#pragma once

#include <map>
#include <string>

namespace tools_test {

// A name padded with blanks to the 14 characters of a field.
std::string pad(const std::string& text);

// One engram source line: the type character, a blank and four fields padded to 14.
std::string src(char type, const std::string& source, const std::string& relation,
                const std::string& destination, const std::string& output);

// ARY.TXT records in the usual layout ("%4d  %-14s .").
std::string ary(const std::map<int, std::string>& names);

// The name listing that ends LOG.TXT: entries 1 to `highest`, blank unless named.
std::string listing(const std::map<int, std::string>& names, int highest);

// The small name table most compiler tests use.
const std::map<int, std::string>& fixed_names();

}  // namespace tools_test
