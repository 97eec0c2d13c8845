// The nodes a suite's expectations name, looked up in its compiled engram before any case
// runs: a misspelt node, or a line that is no line, is a mistake in TESTS.toml, said at its
// place with the name it may have meant, rather than a failure of the case.
#pragma once

#include "formats/run_folder.h"
#include "tools/test/cases.h"

namespace engram_test {

// Adds an error to `suite`'s findings for each line pattern and each register's node that
// `names` (the compiled engram's) cannot read.
void check_node_names(const engram_model::RunFolder& names, Suite& suite);

}  // namespace engram_test
