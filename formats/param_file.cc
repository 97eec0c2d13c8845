/*
 * Reads PARAM.TXT numbers through TextIn: read_param reads one number, notes where its text lay
 * and skips the rest of its line, and param_numbers repeats it kParamCount times, stopping at any
 * read that is not a value.
 */
#include "formats/param_file.h"

namespace tarnix {

ParamRead read_param(TextIn& in, int32_t& v) {
  in.skip_space();
  ParamRead read{TextIn::IntRead::kEnd, in.offset(), in.offset()};
  read.how = in.read_int(v);
  read.end = in.offset();
  if (read.how == TextIn::IntRead::kValue) in.skip_line();
  return read;
}

std::optional<std::array<int32_t, kParamCount>> param_numbers(const std::string& text) {
  TextIn in;
  in.open_text(text);
  std::array<int32_t, kParamCount> values{};
  for (int32_t& v : values) {
    if (read_param(in, v).how != TextIn::IntRead::kValue) return std::nullopt;
  }
  return values;
}

}  // namespace tarnix
