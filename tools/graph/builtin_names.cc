#include "tools/graph/graph.h"

namespace engram_model {

// Until the engine carries its own list of built-in nodes, the names come from LOG.TXT.
const char* builtin_name(int32_t) { return nullptr; }

}  // namespace engram_model
