#pragma once

#include <string>
#include <vector>

namespace lorvex {

// Reads the records of ARY.TXT: a number after optional white space, 2 separator
// characters, the 14-character name, 1 character, optional white space and 1 more
// character, then white space up to the next record. This is a formatted read, not a line
// read: a name line cut short takes its missing characters from the text that follows.
//
// Returns entries 0 to 9000, each 14 blanks unless a record with that number names it.
// Records numbered outside 1..9000 are skipped; reading stops at the first record that does
// not start with a number. A last record cut short by the end of the file still counts: its
// name is what it holds up to the end or to its first line end, padded with blanks.
std::vector<std::string> read_name_records(const std::string& text);

}  // namespace lorvex
