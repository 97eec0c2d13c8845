#!/usr/bin/env bash
# Soak run: a learning engram runs a million cycles (or $1 cycles) with the trace windows
# closed. Prints memory samples while it runs, then cycles per second, the final lineno and
# how often the engine forgot. Not part of the tests: it takes minutes. Its scratch folder
# (the trace alone grows to some 16 MB) is removed at the end, also after Ctrl-C; set
# KEEP_SOAK=1 to keep it.
#   bench/soak/run.sh [CYCLES] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cycles=${1:-1000000}
build=${2:-$here/../../build}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnix-soak.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "${KEEP_SOAK:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
cp "$here"/{ENGRAM.TXT,VIS.TXT,VIS1.TXT,PARAM.TXT} "$work"/
cp "$here"/../../examples/demo/ARY.TXT "$work"/
cd "$work"
"$build"/bin/fennick > /dev/null
"$build"/bin/lorvex > /dev/null
# A typed line now and then, and the end.
awk -v n="$cycles" 'BEGIN { for (c = 5000; c < n; c += 5000) print c, "the red sun"; print n, "$" }' > SCRIPT

start=$(date +%s.%N)
"$build"/bin/tarnix-replay SCRIPT > console.txt &
pid=$!
echo "soak in $work, pid $pid"
ticks=0
while kill -0 "$pid" 2>/dev/null; do
  if ((ticks % 4 == 0)); then
    rss=$(awk '/VmRSS/ { print $2 }' /proc/$pid/status 2>/dev/null || true)
    [ -n "$rss" ] && echo "  $(date +%T) rss ${rss} kB, trace $(du -m TRACE.TXT | cut -f1) MB"
  fi
  ticks=$((ticks + 1))
  sleep 0.5
done
status=0
wait "$pid" || status=$?
pid=
end=$(date +%s.%N)
secs=$(echo "$end - $start" | bc)
echo "exit status $status after $secs s: $(echo "$cycles / $secs" | bc) cycles per second"
echo "final lineno: $(($(wc -l < ENGOUT.TXT) - 1)) (limit 27985 before forgetting)"
echo "forgotten nodes: $(grep -a -c 'COMPRESS - forget' TRACE.TXT)"
echo "largest lineno seen after a forget: $(grep -a 'new lineno=' TRACE.TXT | cut -d= -f2 | sort -n | tail -1)"
echo "trace: $(du -h TRACE.TXT | cut -f1)"
