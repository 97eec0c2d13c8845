// Is WORD.TXT what the word-list builder makes of ENGRAM.TXT now? Word numbers follow the
// list's order, so a word missing or out of place gives fields the wrong node.
#pragma once

#include <string>
#include <vector>

#include "tools/lint/findings.h"

namespace lint {

// `words` is WORD.TXT, or nothing when there is none to compare (said by the caller). A stale
// list is one error naming every word missing from it (or no longer used), and `rebuild`, the
// command that makes it anew. Returns the list the builder would write now, which numbers the
// words as the compiler will after the builder ran.
std::string check_word_list(const std::vector<std::string>& lines, const std::string* words,
                            const std::string& rebuild, Findings& out);

}  // namespace lint
