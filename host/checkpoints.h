// Saving a run where its options ask: after every cycle whose number is a positive multiple of
// `every`, and at the key test that ends it.
#pragma once

#include <cstdint>
#include <string>

#include "host/state_files.h"

namespace tarnix {

class FileCheckpoints : public Checkpoints {
 public:
  FileCheckpoints(std::string path, int64_t every) : path_(std::move(path)), every_(every) {}

  void after_cycle(State& s) override;
  void at_end(State& s) override;
  // 1 once a checkpoint could not be written (named on standard error), else 0.
  int status() const { return failed_ ? 1 : 0; }

 private:
  void save(State& s);

  std::string path_;
  int64_t every_;
  bool failed_ = false;
};

}  // namespace tarnix
