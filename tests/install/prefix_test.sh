#!/usr/bin/env bash
# prefix_test.sh BUILD EXPECTED: `cmake --install BUILD` into a scratch prefix gives every
# program (build/installed-programs.txt) in bin/, each with a manual page that reads well,
# the guide and the examples, and nothing of the build tools; the demo runs from there.
set -euo pipefail
build=$1 expected=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/installed_demo.sh"

command -v help2man >/dev/null || fail "help2man is missing: run scripts/install-deps"
prefix=$scratch/prefix
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >"$scratch/install.log" || fail "cmake --install failed"

mapfile -t programs <"$build/installed-programs.txt"
((${#programs[@]} >= 10)) || fail "only ${#programs[@]} programs listed"
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "$p is not installed in bin/"
  "$prefix/bin/$p" --version | grep -q "^$p " || fail "$p --version does not start with its name"
  page=$prefix/share/man/man1/$p.1.gz
  [ -f "$page" ] || fail "no manual page for $p"
  # The page as man shows it: its name line, its synopsis from the usage line, its options.
  text=$(MANWIDTH=100 man -l "$page" 2>"$scratch/man.err") || fail "man cannot read $p's page"
  [ ! -s "$scratch/man.err" ] || fail "man warns on $p's page: $(cat "$scratch/man.err")"
  grep -Eq "^ +$p +- +[a-z]" <<<"$text" || fail "$p's page has no 'name - what it does' line"
  grep -q "^SYNOPSIS" <<<"$text" || fail "$p's page has no SYNOPSIS"
  grep -Eq "^ +$p " <<<"$(sed -n '/^SYNOPSIS/,/^[A-Z]/p' <<<"$text")" || fail "$p's SYNOPSIS lacks its usage"
  sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$text" | grep -q -- "--help" || fail "$p's page lists no --help option"
  if grep -q "manual page for" <<<"$text"; then fail "$p's page has help2man's stand-in description"; fi
done
# bin/ holds the programs and nothing else (no build tool, no test).
extra=$(comm -13 <(printf '%s\n' "${programs[@]}" | sort) <(ls "$prefix/bin" | sort))
[ -z "$extra" ] || fail "installed but not a program: $extra"

for f in doc/tarnix/README.md doc/tarnix/docs/writing-engrams.md doc/tarnix/docs/built-ins.md \
  doc/tarnix/docs/state-format.md tarnix/examples/demo/ENGRAM.TXT tarnix/examples/remember/SCRIPT; do
  [ -f "$prefix/share/$f" ] || fail "share/$f is not installed"
done

run_installed_demo "$prefix" "$expected"
echo "installed ${#programs[@]} programs with their pages; the demo runs from $prefix"
