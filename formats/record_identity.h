// Whether a run's record belongs with the dumps beside it. A folder keeps the dumps of its
// last run, but its RECORD.jsonl only from the last run that kept one: the record's totals name
// what its run ended with (the cycle, and each dump's length and CRC-32), and the tools check
// them before they show the record beside the dumps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tarnix_record {

// The dumps a run writes at its end, as the record's totals name them, in the order they are
// checked: the first that differs is the one named.
inline constexpr const char* kDumpNames[] = {"ENGOUT.TXT", "ENGOUT1.TXT", "VISOUT.TXT",
                                             "REGRESSION.TXT"};

// The totals of a record's text: the object of its last line when that is the totals line;
// null when the record has none (its run did not end, or the line was cut off).
nlohmann::json totals_of(std::string_view text);

// The cycle at whose key test the record's run ended, the cycle that read its `$` (so one
// after the last cycle the record lists): the totals' end_cycle, or, in a record written before
// the totals carried it, the cycle after its last cycle line. None without a totals line: the
// run did not end (it was cut short, or could not finish its record).
std::optional<int64_t> end_cycle_of(std::string_view text);

struct Belonging {
  bool belongs = true;
  // One line: why the record does not belong, or what could not be checked when it does;
  // "" when there is nothing to say.
  std::string note;
};

// Checks the record `text` against the dumps in `dir`. `record` and `shown_dir` name the
// record and the folder in the note, as the person asking named them.
// - Totals that name the dumps: the record belongs when every dump there (a missing one shows
//   nothing, so it cannot be mixed up) has the named length and CRC-32, and the run wrote each
//   of them whole.
// - Totals that name no dumps (a record written before they did): it is trusted, with a note.
// - No totals (the run was cut short, or could not finish its record): the record belongs
//   only while ENGOUT.TXT, ENGOUT1.TXT and VISOUT.TXT, which only the end of a run fills, are
//   empty or missing, as such a run leaves them; one that holds something was written by a
//   run that ended, which the record cannot be checked against.
Belonging check_record(std::string_view text, const std::filesystem::path& dir,
                       const std::string& record, const std::filesystem::path& shown_dir);

}  // namespace tarnix_record
