// Where the debugger's command lines come from: a terminal, with line editing and a history
// kept in a file, or a pipe or file, read plainly and echoed after the prompt so that the
// output reads as a transcript of the session.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarnix {

class Prompt {
 public:
  enum class Read { kLine, kInterrupted, kEnd };
  // What Tab may put in place of the word being typed: (the line up to the cursor, that word).
  using Completer = std::function<std::vector<std::string>(const std::string&, const std::string&)>;
  virtual ~Prompt() = default;
  virtual Read read(std::string& line) = 0;
  // Tab completes with `c` where there is line editing.
  virtual void set_completer(Completer c) { completer_ = std::move(c); }

 protected:
  Completer completer_;
};

// The text Tab inserts for `word` given `choices`: the rest of the one choice and a blank, or
// the rest of their longest common beginning.
std::string completion_of(const std::string& word, const std::vector<std::string>& choices);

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
