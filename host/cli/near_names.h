// The name a person most likely meant when the one typed is none of those known: an option,
// a debugger command or register, a node of an engram. Every "did you mean" of the programs
// comes from here, so all of them take the same names for close.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix_cli {

// The typing slips that turn `a` into `b`: a letter added, left out or changed, or two
// neighbouring letters swapped (the commonest slip of the fingers), each counting one. A
// letter typed in the other case is no slip.
size_t slips(std::string_view a, std::string_view b);

// How many slips a name of `length` characters may hold and still be taken for another.
// Short names are close to many others by chance ("go" and "no", "tell" and "null"): up to 3
// characters only the case may differ, up to 6 one slip is allowed, past that two.
size_t slips_allowed(size_t length);

// The name of `names` nearest to `typed` within the slips allowed for `typed`, the first of
// equally near ones (`typed` itself too, when it is among them apart from case); nullptr
// when none is close.
const std::string* nearest_name(std::string_view typed, const std::vector<std::string>& names);

// ": did you mean NAME?" for the name of `names` nearest to `typed`, or "" when none is close.
std::string did_you_mean(std::string_view typed, const std::vector<std::string>& names);

}  // namespace tarnix_cli
