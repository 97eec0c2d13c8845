/*
 * Compares the input files two run views keep and turns each difference into one report line.
 * input_differences walks kInputNames in order and sorts each name into a list: the same,
 * differing, or kept by only one run. A differing PARAM.TXT is itemized per named number by
 * param_differences, and a differing SCRIPT by its first differing line; any other differing file
 * is only named. The name lists follow the per-file lines, and the "same" line is written only
 * when nothing else was.
 */
#include "tools/diff/inputs.h"

#include "formats/param_file.h"
#include "host/param_names.h"

namespace run_diff {

namespace {

// The numbers of two PARAM.TXT texts that differ, by name; the file alone when either is not
// one start-up takes. Texts that differ only in their comments are the same inputs.
void param_differences(const std::string& a, const std::string& b, const std::string& na,
                       const std::string& nb, std::vector<std::string>& out) {
  // When either text fails to parse, one line names the run whose text failed, A's when both did,
  // and no numbers are compared.
  const auto va = tarnix::param_numbers(a), vb = tarnix::param_numbers(b);
  if (!va || !vb) {
    out.push_back("PARAM.TXT: " + std::string(!va ? na : nb) +
                  "'s is not one the engine starts with");
    return;
  }
  // Position i of the parsed numbers pairs with param_names()[i], so each differing number is
  // reported under its own name.
  for (size_t i = 0; i < va->size(); ++i) {
    if ((*va)[i] == (*vb)[i]) continue;
    out.push_back(std::string("PARAM.TXT ") + tarnix::param_names()[i] + ": " + na + " " +
                  std::to_string((*va)[i]) + " | " + nb + " " + std::to_string((*vb)[i]));
  }
}

}  // namespace

std::vector<std::string> input_differences(const RunView& a, const RunView& b,
                                           const std::string& na, const std::string& nb) {
  std::vector<std::string> out;
  // A saved state read alone fills no inputs, so such a run leaves nothing to compare against.
  if (a.inputs.empty() || b.inputs.empty()) {
    out.push_back("inputs: not compared (" + (a.inputs.empty() ? na : nb) +
                  " keeps no input file)");
    return out;
  }
  std::string same, differ, only_a, only_b;
  auto add = [](std::string& list, const char* name) {
    list += (list.empty() ? "" : ", ") + std::string(name);
  };
  for (const char* name : kInputNames) {
    const auto ia = a.inputs.find(name), ib = b.inputs.find(name);
    const bool in_a = ia != a.inputs.end(), in_b = ib != b.inputs.end();
    // A name only one run keeps goes to that run's list, and the next line skips it.
    if (in_a != in_b) add(in_a ? only_a : only_b, name);
    if (!in_a || !in_b) continue;
    if (ia->second == ib->second) {
      add(same, name);
      continue;
    }
    const size_t before = out.size();
    if (std::string(name) == "PARAM.TXT") {
      param_differences(ia->second, ib->second, na, nb, out);
      // Texts that differ only in comments add no line here, so the file counts as the same.
      if (out.size() == before) add(same, name);
    } else if (std::string(name) == "SCRIPT") {
      const LineDifference d = first_line_difference(ia->second, ib->second);
      out.push_back("SCRIPT, line " + std::to_string(d.line) + ": " + na + " " + d.a + " | " + nb +
                    " " + d.b);
    } else {
      add(differ, name);
    }
  }
  if (!differ.empty()) out.push_back("engram files that differ: " + differ);
  if (!only_a.empty()) out.push_back("only " + na + " keeps " + only_a);
  if (!only_b.empty()) out.push_back("only " + nb + " keeps " + only_b);
  // Reached only when no input differs and no name is kept by just one run.
  if (out.empty()) out.push_back("inputs: the same (" + same + ")");
  return out;
}

}  // namespace run_diff
