// save and load: the run's whole state in the saved-state format that `--checkpoint` writes
// and `--resume` reads. Both work between cycles; asked inside one, they first run to its end.
#include <filesystem>
#include <fstream>

#include "host/state_files.h"
#include "tools/debug/debugger.h"

namespace tarnix {

using Args = std::vector<std::string>;

bool Debugger::cmd_save(const Args&) {
  const std::string file = file_argument();
  if (file.empty()) return fail("usage: save FILE");
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    return fail("save: no folder " + folder.string());
  }
  if (place_ == Place::kStart || place_ == Place::kCycleEnd) {
    save_now(file);
    return false;
  }
  say("save: running to the end of cycle " + std::to_string(s_->cyccnt) + " first");
  pending_file_ = file;
  pending_load_ = false;
  mode_ = Mode::kSaveThen;
  return true;
}

bool Debugger::cmd_load(const Args&) {
  const std::string file = file_argument();
  if (file.empty()) return fail("usage: load FILE");
  if (!std::ifstream(file, std::ios::binary)) return fail("load: cannot read " + file);
  if (between_cycles()) {  // the run's end too: the loaded run goes on from its state
    load_now(file);
    return false;
  }
  say("load: running to the end of cycle " + std::to_string(s_->cyccnt) + " first");
  pending_file_ = file;
  pending_load_ = true;
  mode_ = Mode::kSaveThen;
  return true;
}

void Debugger::save_now(const std::string& file) {
  std::string error;
  if (!save_state(*s_, file, error)) {
    fail(error);
    return;
  }
  say("saved " + location() + " to " + file);
}

// The state, TRACE.TXT and the script's place go back to the saved run; the breaks stay, and
// each condition is taken as it stands there.
void Debugger::load_now(const std::string& file) {
  std::string error;
  if (!restore_state(*s_, file, "", false, error)) {
    fail(error);
    return;
  }
  place_ = Place::kCycleEnd;
  rebase();
  // Another run's state (or another branch's): the history begins again here.
  history_.clear();
  sets_.clear();
  next_set_ = 0;
  console_.forget_given();
  front_ = clock_;
  front_cycle_ = s_->cyccnt;
  console_.set_replaying(false);
  history_.keep(*s_, clock_, true, console_.place());
  say("loaded " + file + ": " + location() +
      (s_->hand_set != 0 ? " (a run changed by hand: " + std::to_string(s_->hand_set) + " set)"
                         : ""));
}

}  // namespace tarnix
