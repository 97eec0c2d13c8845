#include "tools/debug/prompt.h"

#include <histedit.h>
#include <unistd.h>

#include <cerrno>

namespace tarnix {

const char kPromptText[] = "(debug) ";

Prompt::Read StreamPrompt::read(std::string& line) {
  std::fputs(kPromptText, out_);
  std::fflush(out_);
  line.clear();
  for (;;) {
    const int c = std::fgetc(in_);
    if (c == EOF) {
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

namespace {

const char* prompt_text(EditLine*) { return kPromptText; }

// libedit on the terminal; the history is loaded at the start and saved after every line,
// so that a session that is killed keeps it too.
class EditPrompt : public Prompt {
 public:
  explicit EditPrompt(const std::string& history_file) : file_(history_file) {
    history_ = history_init();
    HistEvent ev;
    history(history_, &ev, H_SETSIZE, 1000);
    history(history_, &ev, H_SETUNIQUE, 1);
    history(history_, &ev, H_LOAD, file_.c_str());
    el_ = el_init("tarnix-debug", stdin, stdout, stderr);
    el_set(el_, EL_PROMPT, prompt_text);
    el_set(el_, EL_EDITOR, "emacs");
    el_set(el_, EL_HIST, history, history_);
    el_source(el_, nullptr);  // the user's own key bindings, when there are any
  }
  ~EditPrompt() override {
    el_end(el_);
    history_end(history_);
  }

  Read read(std::string& line) override {
    int count = 0;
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
  if (isatty(STDIN_FILENO) == 1) return std::make_unique<EditPrompt>(history_file);
  return std::make_unique<StreamPrompt>(stdin, out);
}

}  // namespace tarnix
