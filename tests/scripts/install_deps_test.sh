#!/usr/bin/env bash
# scripts/install-deps as a newcomer meets it: --help and a command line it does not understand
# install nothing, and what it installs is exactly what the README's table lists, the rows
# marked --build with --build. apt-get, sudo, dpkg-query and clang are stand-ins here that
# record what they are asked: the machine has none of the packages, and nothing is installed.
# Usage: install_deps_test.sh SOURCE_DIR
set -euo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir "$scratch/bin"
cat >"$scratch/bin/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$*" >>"$scratch/calls"
STUB
cat >"$scratch/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$scratch/bin/clang" <<'STUB'
#!/bin/sh
echo "Debian clang version 14.0.6"
STUB
chmod +x "$scratch/bin/"*

# Runs the script with the stand-ins; sets `status`, and leaves its output in out, err, calls.
run() {
  rm -f "$scratch/calls"
  touch "$scratch/calls"
  status=0
  PATH="$scratch/bin:$PATH" "$src/scripts/install-deps" "$@" >"$scratch/out" 2>"$scratch/err" ||
    status=$?
}

# --help: the usage on standard output, nothing asked of apt-get or dpkg.
run --help
[ "$status" -eq 0 ] || fail "--help exits with $status"
head -n 1 "$scratch/out" | grep -q '^Usage: scripts/install-deps \[--build\]$' ||
  fail "--help prints no usage: $(cat "$scratch/out")"
[ ! -s "$scratch/err" ] || fail "--help writes to standard error: $(cat "$scratch/err")"
[ ! -s "$scratch/calls" ] || fail "--help installs: $(cat "$scratch/calls")"

# A mistyped option, an argument too many, an empty one: a usage error before anything runs.
for args in "--buidl" "--build extra" "install" ""; do
  if [ -z "$args" ]; then run ""; else run $args; fi
  [ "$status" -eq 2 ] || fail "'$args' exits with $status, not 2"
  [ ! -s "$scratch/out" ] || fail "'$args' writes to standard output: $(cat "$scratch/out")"
  grep -q '^Usage: ' "$scratch/err" || fail "'$args' gives no usage: $(cat "$scratch/err")"
  [ ! -s "$scratch/calls" ] || fail "'$args' installs: $(cat "$scratch/calls")"
done

# The README's table, one package a line with the rows it is in: "NAME build" for the rows
# needed by --build, "NAME all" for the others. libclang-rt-*-dev is the one of the installed
# clang (14 here).
readme_packages() {
  awk -F'|' '/^\| package \| for \| needed by \|$/ { table = 1; next }
    table && !/^\|/ { exit }
    table && !/^\|---/ {
      n = split($2, part, "`")
      for (i = 2; i < n; i += 2) print part[i], ($4 ~ /--build/ ? "build" : "all")
    }' "$src/README.md" | sed 's/libclang-rt-\*-dev/libclang-rt-14-dev/'
}
# The packages the script asked apt-get to install, one a line, sorted.
installed_packages() {
  sed -n 's/^apt-get install -y --no-install-recommends //p' "$scratch/calls" | tr ' ' '\n' |
    sort
}

readme_packages >"$scratch/table"
[ "$(wc -l <"$scratch/table")" -gt 30 ] || fail "the README's package table was not found"

run --build
[ "$status" -eq 0 ] || fail "--build exits with $status: $(cat "$scratch/err")"
installed_packages >"$scratch/got"
awk '$2 == "build" { print $1 }' "$scratch/table" | sort >"$scratch/want"
diff -u "$scratch/want" "$scratch/got" >"$scratch/diff" ||
  fail "--build installs other packages than the README's --build rows:
$(cat "$scratch/diff")"

run
[ "$status" -eq 0 ] || fail "a run without arguments exits with $status: $(cat "$scratch/err")"
installed_packages >"$scratch/got"
awk '{ print $1 }' "$scratch/table" | sort >"$scratch/want"
diff -u "$scratch/want" "$scratch/got" >"$scratch/diff" ||
  fail "the script installs other packages than the README's table lists:
$(cat "$scratch/diff")"

echo "install-deps: --help, usage errors and the README's table agree"
