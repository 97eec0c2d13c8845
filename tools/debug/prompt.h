// Where the debugger's command lines come from: a terminal, with line editing and a history
// kept in a file, or a pipe or file, read plainly and echoed after the prompt so that the
// output reads as a transcript of the session.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace tarnix {

class Prompt {
 public:
  enum class Read { kLine, kInterrupted, kEnd };
  virtual ~Prompt() = default;
  virtual Read read(std::string& line) = 0;
};

// The prompt for standard input: line editing when it is a terminal (history in
// `history_file`), plain lines otherwise. `out` receives the echo of plain lines.
std::unique_ptr<Prompt> make_prompt(std::FILE* out, const std::string& history_file);

// Lines from `in`, each echoed to `out` after the prompt text.
class StreamPrompt : public Prompt {
 public:
  StreamPrompt(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}
  Read read(std::string& line) override;

 private:
  std::FILE* in_;
  std::FILE* out_;
};

extern const char kPromptText[];

}  // namespace tarnix
