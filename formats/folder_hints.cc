/*
 * Builds the texts the programs use to name a folder: a word quoted for the shell when needed, the
 * folder as messages show it, the command run on it, and the hint for a folder whose compiled
 * files are missing. compile_hint first checks that the path is a folder. It then collects which
 * of WORD.TXT, LRN.TXT and LOG.TXT are absent. Without ENGRAM.TXT it asks whether this is an
 * engram folder at all; otherwise it builds its suggested commands from shell_word, shown_folder
 * and command_on.
 */
#include "formats/folder_hints.h"

#include <system_error>
#include <vector>

namespace tarnix {
namespace {

// Only "", "." and "./" count as the current folder; "././" or "mine/.." do not.
bool current(const std::string& named) { return named.empty() || named == "." || named == "./"; }

// The folder without the '/' a message's form of it ends in ("mine/" to "mine"; "/" stays).
std::string without_slash(std::string named) {
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  return named;
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // For three names, i = 1 gets ", " and i = 2 (the last, i + 1 == 3) gets " and ", giving "A, B
    // and C".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::string shell_word(const std::string& word) {
  // An empty word is not plain, so it comes out as two quotes, which the shell still reads as one
  // (empty) word.
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./-+,:=@%") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  // Each quote ends the quoted run, adds an escaped quote and starts a new run: it's becomes
  // 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string shown_folder(const std::string& named) {
  if (current(named)) return "./";
  // named has at least one character here, because current took the empty name, so back() reads a
  // character.
  return named.back() == '/' ? named : named + "/";
}

std::string command_on(const std::string& program, const std::string& named) {
  return current(named) ? program : program + " " + shell_word(without_slash(named));
}

std::string compile_hint(const std::filesystem::path& dir, const std::string& named) {
  std::error_code ec;
  // An empty path is checked as "."; the error_code turns a failing check into false, and so into
  // no hint.
  if (!std::filesystem::is_directory(dir.empty() ? "." : dir, ec)) return "";
  std::vector<std::string> missing;
  for (const char* file : {"WORD.TXT", "LRN.TXT", "LOG.TXT"}) {
    // An error while checking counts as a missing file.
    if (!std::filesystem::exists(dir / file, ec)) missing.push_back(file);
  }
  if (missing.empty()) return "";
  const std::string folder = shown_folder(named);
  const std::string what = folder + " is not compiled (" + listed(missing) +
                           (missing.size() == 1 ? " is" : " are") + " missing)";
  if (!std::filesystem::exists(dir / "ENGRAM.TXT", ec)) {
    return what + " and has no ENGRAM.TXT to compile: is it an engram folder?";
  }
  // tarnix-run has no default folder: it is always named.
  const std::string run = "tarnix-run " + shell_word(current(named) ? "." : without_slash(named));
  return what + ": " + run + " compiles and runs it, " + command_on("fennick", named) + " && " +
         command_on("lorvex", named) + " only compile it";
}

}  // namespace tarnix
