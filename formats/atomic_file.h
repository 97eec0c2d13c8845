// Files a program writes whole and replaces atomically: the bytes go to a temporary file in the
// same folder, which is then renamed over the old one, so that a write cut short (a full disk,
// a kill) leaves the old file as it was. A symbolic link is followed: the file it names is
// replaced and the link stays a link. Files with fixed names that are rebuilt on every run are
// written in place instead. And the one rule for checking, before any work is done, that a
// file could be written there.
#pragma once

#include <string>

namespace tarnix {

// The file a write to `path` lands in, symbolic links followed (a dangling link names the file
// a write would make). Empty, with the reason in `error`, when `path` names something other
// than a regular file (a folder, a device: a rename would put a file in its place) or the links
// loop.
std::string write_target(const std::string& path, std::string& error);

// Writes `bytes` as the whole of the file at `path`, replacing it atomically. False, with the
// system's reason in `error` (and the old file untouched), when it could not.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error);

// Writes `bytes` as the whole of the file at `path` in place: created, or emptied first, the
// way the engine's fixed-name files are written (a link to a device writes to the device).
// False, with the system's reason in `error`, when it could not; the file then holds what
// was written before the failure.
bool write_file_in_place(const std::string& path, const std::string& bytes, std::string& error);

// How a file will be written: replaced whole through a temporary beside it (which needs its
// folder writable), or written in place (which needs the file writable, or its folder when the
// file is still to be made).
enum class WriteMode { kReplaced, kInPlace };

// Whether a write to `path` in `mode` could be made, checked as the write would go: links
// followed. False with the reason in `error`.
bool check_writable(const std::string& path, WriteMode mode, std::string& error);

}  // namespace tarnix
