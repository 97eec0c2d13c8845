// Snapshot cases: the console text and the final table in words equal the approved copies
// kept in DIR/approved/NAME/, beside the files the comparison with the approved run reads
// (its record, dumps, names and words). --update writes them; nothing else does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/diff/run_view.h"
#include "tools/test/checks.h"

namespace engram_test {

// The final line table in words, one line a table line: "24: 3 l514 sndnext l515 sndhead".
std::string table_in_words(const run_diff::RunView& run);

// Replaces `approved` with the approved copies of the run in `case_dir`, whole: a copy that
// cannot be written leaves the old ones. False with "cannot write FILE: the reason".
bool update_approved(const run_diff::RunView& run, const std::filesystem::path& case_dir,
                     const std::filesystem::path& approved, std::string& error);

// The snapshot's failure, when the run differs from its approved copies (or there are none),
// with the comparison of the two runs as its detail.
std::optional<Failure> check_snapshot(const Case& c, const run_diff::RunView& run,
                                      const std::filesystem::path& approved);

}  // namespace engram_test
