# Shared by the installation tests: `source installed_demo.sh`, then
#   run_installed_demo ROOT EXPECTED   runs ROOT/bin/tarnix-run on a copy of the installed
#                                      demo with EXPECTED/SCRIPT and checks what it printed
#                                      and wrote against EXPECTED/.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

run_installed_demo() {
  local root=$1 expected=$2
  local work
  work=$(mktemp -d "$scratch/demo.XXXX")
  [ -d "$root/share/tarnix/examples/demo" ] || fail "no demo in $root/share/tarnix/examples"
  cp -r "$root/share/tarnix/examples/demo" "$work/mine"
  cp "$expected/SCRIPT" "$work/SCRIPT"
  # Only the installed programs: tarnix-run must find the others beside itself.
  (cd "$work" && env PATH=/usr/bin:/bin "$root/bin/tarnix-run" mine SCRIPT >console.txt 2>stderr.txt) ||
    fail "tarnix-run exited with $? (stderr: $(cat "$work/stderr.txt"))"
  local step
  for step in "fennick mine" "tarnix-lint mine" "lorvex mine" "tarnix-replay SCRIPT in mine"; do
    grep -qx "tarnix-run: $step" "$work/console.txt" || fail "no step '$step' in tarnix-run's output"
  done
  # The engine's console text is what follows its step line.
  sed '1,/^tarnix-run: tarnix-replay /d' "$work/console.txt" >"$work/engine.txt"
  cmp "$expected/tarnix.console" "$work/engine.txt" ||
    fail "the demo's console text differs: diff $expected/tarnix.console $work/engine.txt"
  cmp "$expected/VISOUT.TXT" "$work/mine/VISOUT.TXT" || fail "the demo's VISOUT.TXT differs"
}
