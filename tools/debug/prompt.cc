/*
 * Reads the debugger's command lines either plainly from a stream, echoing each after the prompt,
 * or through libedit when standard input is a terminal; make_prompt picks between them. Both
 * report a line, an interruption (a read cut short with EINTR) or the end of input. In editing
 * mode Tab runs complete_word, which finds the completer through the editor's client data and
 * inserts what completion_of computes, or lists the choices.
 */
#include "tools/debug/prompt.h"

#include <histedit.h>
#include <unistd.h>

#include <cerrno>

namespace tarnix {

const char kPromptText[] = "(debug) ";

// Reads byte by byte up to a newline with no length limit; a last line without a newline is still
// returned, and a trailing CR is dropped so CRLF lines read the same.
Prompt::Read StreamPrompt::read(std::string& line) {
  std::fputs(kPromptText, out_);
  std::fflush(out_);
  line.clear();
  for (;;) {
    const int c = std::fgetc(in_);
    if (c == EOF) {
      // A signal cut the read: the error flag is cleared so the next read works, and the partial
      // text is not handed back as a line.
      if (std::ferror(in_) && errno == EINTR) {
        std::clearerr(in_);
        std::fputc('\n', out_);
        return Read::kInterrupted;
      }
      std::fputc('\n', out_);
      if (line.empty()) return Read::kEnd;
      break;
    }
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  return Read::kLine;
}

// Example: word "br" with choices "break" and "breaks" gives the common "break", so "eak" and no
// blank; word "de" with the one choice "delete" gives "lete ". Choices that do not all begin with
// the word give "".
std::string completion_of(const std::string& word, const std::vector<std::string>& choices) {
  if (choices.empty()) return "";
  std::string common = choices[0];
  for (const std::string& c : choices) {
    size_t n = 0;
    while (n < common.size() && n < c.size() && common[n] == c[n]) ++n;
    common.resize(n);
  }
  if (common.size() < word.size()) return "";
  std::string rest = common.substr(word.size());
  return choices.size() == 1 ? rest + " " : rest;
}

namespace {

const char* prompt_text(EditLine*) { return kPromptText; }

// Tab: the word before the cursor completed, or the choices listed when it cannot be.
unsigned char complete_word(EditLine* el, int) {
  void* data = nullptr;
  el_get(el, EL_CLIENTDATA, &data);
  const auto* completer = static_cast<const Prompt::Completer*>(data);
  const LineInfo* li = el_line(el);
  if (completer == nullptr || !*completer || li == nullptr) return CC_ERROR;
  const std::string before(li->buffer, static_cast<size_t>(li->cursor - li->buffer));
  const size_t blank = before.find_last_of(" \t");
  const std::string word = blank == std::string::npos ? before : before.substr(blank + 1);
  const std::vector<std::string> choices = (*completer)(before, word);
  if (choices.empty()) return CC_REFRESH_BEEP;
  const std::string add = completion_of(word, choices);
  // An empty result means the choices part right at the cursor, so they are listed instead, at
  // most 100 and then "...".
  if (!add.empty()) {
    el_insertstr(el, add.c_str());
    return CC_REFRESH;
  }
  std::fputc('\n', stdout);
  size_t shown = 0;
  for (const std::string& c : choices) {
    if (shown++ == 100) {
      std::fputs("...", stdout);
      break;
    }
    std::fputs(c.c_str(), stdout);
    std::fputc(' ', stdout);
  }
  std::fputc('\n', stdout);
  // CC_REDISPLAY has libedit draw the prompt and the line again below the list.
  return CC_REDISPLAY;
}

// libedit on the terminal; the history is loaded at the start and saved after every line,
// so that a session that is killed keeps it too.
class EditPrompt : public Prompt {
 public:
  explicit EditPrompt(const std::string& history_file) : file_(history_file) {
    history_ = history_init();
    HistEvent ev;
    // At most 1000 lines are kept, and a line equal to the one just before it is not entered
    // twice.
    history(history_, &ev, H_SETSIZE, 1000);
    history(history_, &ev, H_SETUNIQUE, 1);
    history(history_, &ev, H_LOAD, file_.c_str());
    el_ = el_init("tarnix-debug", stdin, stdout, stderr);
    el_set(el_, EL_PROMPT, prompt_text);
    el_set(el_, EL_EDITOR, "emacs");
    el_set(el_, EL_HIST, history, history_);
    // A pointer to the member, not a copy, so a completer set later with set_completer is the one
    // Tab calls.
    el_set(el_, EL_CLIENTDATA, &completer_);
    el_set(el_, EL_ADDFN, "tarnix-complete", "complete a command, register or node", complete_word);
    el_set(el_, EL_BIND, "^I", "tarnix-complete", nullptr);
    el_source(el_, nullptr);  // the user's own key bindings, when there are any
  }
  ~EditPrompt() override {
    el_end(el_);
    history_end(history_);
  }

  Read read(std::string& line) override {
    int count = 0;
    // Cleared first, so an EINTR seen after a failed el_gets comes from this read and not from an
    // earlier call.
    errno = 0;
    const char* got = el_gets(el_, &count);
    if (got == nullptr || count <= 0) {
      if (count < 0 && errno == EINTR) {
        std::fputc('\n', stdout);
        return Read::kInterrupted;
      }
      std::fputc('\n', stdout);
      return Read::kEnd;
    }
    line.assign(got, static_cast<size_t>(count));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.find_first_not_of(' ') != std::string::npos) {
      HistEvent ev;
      history(history_, &ev, H_ENTER, line.c_str());
      history(history_, &ev, H_SAVE, file_.c_str());
    }
    return Read::kLine;
  }

 private:
  std::string file_;
  History* history_ = nullptr;
  EditLine* el_ = nullptr;
};

}  // namespace

std::unique_ptr<Prompt> make_prompt(std::FILE* out, const std::string& history_file) {
  // Decided once, from standard input; out is used only by the plain prompt, since the editing one
  // writes to stdout.
  if (isatty(STDIN_FILENO) == 1) return std::make_unique<EditPrompt>(history_file);
  return std::make_unique<StreamPrompt>(stdin, out);
}

}  // namespace tarnix
