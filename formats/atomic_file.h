// Replacing a file whole or not at all: the bytes go to a temporary file in the same folder,
// which is renamed over the old one, so a reader never sees half a file and a failed write
// leaves the old file as it was.
#pragma once

#include <string>

namespace tarnix {

// The file a write to `path` replaces: a symbolic link is followed to the file it names, so the
// link stays in place and its file gets the bytes. Empty, with the reason, when `path` names
// something other than a file (a device, a folder): a rename would put a file in its place.
std::string replace_target(const std::string& path, std::string& error);

// Writes `bytes` to `path` through a temporary file renamed over it (see replace_target). The
// new file has the mode the umask gives. False with the system's reason.
bool write_atomically(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tarnix
