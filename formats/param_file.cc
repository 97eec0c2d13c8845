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

}  // namespace tarnix
