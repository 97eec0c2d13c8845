#!/usr/bin/env bash
# A sweep of soak-engram runs with 1 process, then with 2: the speed-up; the finished sweep run
# again, which has nothing to do, against gathering it; then gathering its database against
# parsing its records alone, and the database's bytes per cycle. Brief by default (4 runs of
# 20000 cycles); not part of the tests.
#   bench/sweep/run.sh [RUNS] [CYCLES] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-4}
cycles=${2:-20000}
build=${3:-$here/../../build}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnix-sweep-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
mkdir "$work/soak"
cp "$here"/../soak/{ENGRAM.TXT,VIS.TXT,VIS1.TXT,PARAM.TXT} "$work/soak/"
cp "$here"/../../examples/demo/ARY.TXT "$work/soak/"
awk -v n="$cycles" 'BEGIN { for (c = 5000; c < n; c += 5000) print c, "the red sun" }' > "$work/script.txt"
list=$(seq -s, 1 "$runs")
cat > "$work/plan.toml" <<PLAN
engrams = ["soak"]
scripts = ["script.txt"]
cycles = $cycles
[param]
frequency = [$list]
PLAN
timed() { local s; s=$(date +%s.%N); "$@" > /dev/null; echo "$(date +%s.%N) - $s" | bc; }
one=$(timed "$build/bin/tarnix-sweep" "$work/plan.toml" -o "$work/one" -j 1)
two=$(timed "$build/bin/tarnix-sweep" "$work/plan.toml" -o "$work/two" -j 2)
echo "$runs runs of $cycles cycles: 1 process $one s, 2 processes $two s"
echo "speed-up: $(echo "scale=2; $one / $two" | bc) (target: at least 1.8 on 2 idle cores)"
again=$(timed "$build/bin/tarnix-sweep" "$work/plan.toml" -o "$work/two" -j 2)
gather=$(timed "$build/bin/tarnix-sweep" "$work/plan.toml" -o "$work/two" --gather)
echo "the finished sweep run again: $again s, against $gather s to gather it (target: under 0.1 s)"
"$build/bench/sweep/sweep_bench" "$work/plan.toml" "$work/two"
