#!/usr/bin/env bash
# The demo's folder (cmake/DemoFolder.cmake, run by `cmake --build --preset demo`): a copy of
# the example made only when there is none, so that what a user edits there stays, and made
# afresh once it is removed.
# Usage: demo_folder_test.sh SOURCE_DIR CMAKE
set -euo pipefail
src=$1
cmake=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
make_folder() {
  "$cmake" -DFROM="$src/examples/demo" -DTO="$scratch/demo" -P "$src/cmake/DemoFolder.cmake"
}

make_folder
diff -r "$src/examples/demo" "$scratch/demo" || fail "the first build does not copy the example"
echo "1 (moon)        color         (silver)      null" >>"$scratch/demo/ENGRAM.TXT"
edited=$(cat "$scratch/demo/ENGRAM.TXT")
make_folder
[ "$(cat "$scratch/demo/ENGRAM.TXT")" = "$edited" ] || fail "a later build undoes an edit"
rm -r "$scratch/demo"
make_folder
diff -r "$src/examples/demo" "$scratch/demo" || fail "a removed folder is not copied afresh"
echo "demo folder: copied once, edits kept, copied afresh once removed"
