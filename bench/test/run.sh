#!/usr/bin/env bash
# tarnix-test and tarnix-diff against their targets. Not part of the tests: it times whole
# programs and takes some seconds.
#   1. tarnix-test on CASES cases of the demo (each typing words until cycle CYCLES), with -j
#      the number of cores, against the same runs made by tarnix-replay one after another
#      (with the record tarnix-test asks for), divided by the cores:
#      the ratio is to stay at most 1.5.
#   2. tarnix-diff on two runs of 100,000 cycles with their records (the demo, and the demo
#      answering green for the sky): to answer in under a second.
#   bench/test/run.sh [BUILD_DIR] [CASES] [CYCLES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
cases=${2:-16}
cycles=${3:-3000}
cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnix-bench-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
now() { date +%s.%N; }

# ---- 1. tarnix-test against serial replays ---------------------------------------------
mkdir "$work/demo"
cp "$here"/../../examples/demo/{ENGRAM.TXT,ARY.TXT,PARAM.TXT,VIS.TXT,VIS1.TXT} "$work/demo/"
words=(sky grass snow rose)
typed_of() {  # the typed lines of case $1, as TESTS.toml and the script write them
  local k=$1 c
  for ((c = 50 + k; c < cycles; c += 100)); do echo "$c ${words[$(((c / 100 + k) % 4))]}"; done
}
{
  for ((k = 0; k < cases; k++)); do
    echo "[[case]]"
    echo "name = \"case $k\""
    echo -n "typed = ["
    typed_of "$k" | awk '{ printf "%s\"%s\"", (NR > 1 ? ", " : ""), $0 }'
    echo "]"
    echo "stop = $cycles"
    echo "printed = [{ text = \"red\" }]"
  done
} > "$work/demo/TESTS.toml"

start=$(now)
"$build/bin/tarnix-test" "$work/demo" -j "$cores" > "$work/test.out"
test_wall=$(echo "$(now) - $start" | bc)
tail -1 "$work/test.out"

mkdir "$work/serial"
cp "$work"/demo/*.TXT "$work/serial/"
(cd "$work/serial" && "$build/bin/fennick" > /dev/null && "$build/bin/lorvex" > /dev/null)
for ((k = 0; k < cases; k++)); do
  mkdir "$work/serial/$k"
  cp "$work"/serial/*.TXT "$work/serial/$k/"
  { echo "0 "; typed_of "$k"; echo "$cycles \$"; } > "$work/serial/$k/SCRIPT"
done
start=$(now)
for ((k = 0; k < cases; k++)); do
  (cd "$work/serial/$k" &&
    "$build/bin/tarnix-replay" --record RECORD.jsonl SCRIPT > CONSOLE.TXT)
done
serial=$(echo "$(now) - $start" | bc)
printf 'tarnix-test, %d cases of %d cycles, -j %d: %.2f s\n' "$cases" "$cycles" "$cores" "$test_wall"
printf 'the same replays one after another: %.2f s; divided by %d cores: %.2f s\n' \
  "$serial" "$cores" "$(echo "$serial / $cores" | bc -l)"
printf 'ratio (target <= 1.5): %.2f\n' "$(echo "$test_wall / ($serial / $cores)" | bc -l)"

# ---- 2. tarnix-diff on two 100,000-cycle records ---------------------------------------
long_run() {  # $1: folder; $2: the sky's colour
  mkdir "$1"
  cp "$work"/demo/{ENGRAM.TXT,ARY.TXT,PARAM.TXT,VIS.TXT,VIS1.TXT} "$1/"
  sed -i "s/(sky)         color         (blue)        null/(sky)         color         ($2)$(printf '%*s' $((7 - ${#2})) '') null/" "$1/ENGRAM.TXT"
  awk 'BEGIN { print "0 "; w[0] = "sky"; w[1] = "grass"; w[2] = "snow"; w[3] = "rose";
               for (c = 50; c < 100000; c += 1000) print c, w[(c / 1000) % 4]; print 100000, "$" }' \
    > "$1/SCRIPT"
  (cd "$1" && "$build/bin/fennick" > /dev/null && "$build/bin/lorvex" > /dev/null &&
    "$build/bin/tarnix-replay" --record RECORD.jsonl SCRIPT > CONSOLE.TXT)
}
long_run "$work/blue" blue
long_run "$work/green" green
cp -r "$work/blue" "$work/blue2"
echo "records: $(wc -l < "$work/blue/RECORD.jsonl") and $(wc -l < "$work/green/RECORD.jsonl") lines," \
  "$(du -m "$work/blue/RECORD.jsonl" | cut -f1) MB each"
for pair in "blue blue2" "blue green"; do
  set -- $pair
  start=$(now)
  status=0
  "$build/bin/tarnix-diff" "$work/$1" "$work/$2" > "$work/diff.out" || status=$?
  printf 'tarnix-diff %s %s (exit %d): %.3f s (target < 1 s)\n' "$1" "$2" "$status" \
    "$(echo "$(now) - $start" | bc)"
done
