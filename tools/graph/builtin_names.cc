/*
 * Gives the built-in name of node n, or nullptr when find_builtin knows none.
 */
#include "engine/store/nodes.h"
#include "tools/graph/graph.h"

namespace engram_model {

const char* builtin_name(int32_t n) {
  const tarnix::BuiltinNode* b = tarnix::find_builtin(n);
  return b ? b->name : nullptr;
}

}  // namespace engram_model
