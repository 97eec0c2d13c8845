// Standard output, watched: what a program prints goes to stdout as before, and when some of it
// could not be written (a full disk, a file too large, a closed pipe) the program says so as it
// ends, with the system's reason, instead of ending as if its output were whole.
#pragma once

namespace tarnix_cli {

// Keeps the system's reason for the first write of std::cout that fails. parse() calls it.
void watch_standard_output();

// Flushes standard output. When all of it was written, returns `status`; otherwise says on
// standard error "PROGRAM: cannot write standard output: REASON" (once, however often it is
// asked) and returns `failure`.
int checked_output(int status, int failure = 1);

}  // namespace tarnix_cli
