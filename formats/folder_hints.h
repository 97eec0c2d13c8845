// How the programs name a folder in what they say: as its user named it, in the commands
// that mend it, and, for a folder whose compiled files are missing, which ones and how to
// make them. Plain text, so that every program (and the Python module) says it alike.
#pragma once

#include <filesystem>
#include <string>

namespace tarnix {

// The folder as messages show it: as named, ending in '/'; "./" for the current folder
// ("" or ".").
std::string shown_folder(const std::string& named);

// `word` as one shell word: as it is when nothing in it is special to the shell, else in
// single quotes (a quote itself as '\'').
std::string shell_word(const std::string& word);

// `program` run on the folder `named`, as its user types it in the folder they work in:
// "fennick mine" (for "mine" or "mine/"), just "fennick" for the current folder (the tools'
// default). A name the shell would split or expand is quoted.
std::string command_on(const std::string& program, const std::string& named);

// For a folder that lacks files the compile steps make (WORD.TXT from fennick, LRN.TXT and
// LOG.TXT from lorvex): which are missing and the commands that make them, the folder named
// `named`, looked at in `dir`:
//   mine/ is not compiled (LRN.TXT and LOG.TXT are missing): tarnix-run mine compiles and
//   runs it, fennick mine && lorvex mine only compile it
// or, without ENGRAM.TXT to compile them from, a question whether it is an engram folder at
// all. "" when none is missing or `dir` is no folder.
std::string compile_hint(const std::filesystem::path& dir, const std::string& named);

}  // namespace tarnix
