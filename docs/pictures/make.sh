#!/usr/bin/env bash
# Makes the README's pictures of the demo: its program graph (demo-graph.svg) and its run
# report (demo-report.png). Run from anywhere after building (cmake --build build); needs
# Graphviz's dot and chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$root/build/bin
out=$root/docs/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/examples/demo/* "$work"
cd "$work"
# The demo scripted: no Enter before the first cycle, no slowdown, four words typed.
sed -i '5s/^[0-9]*/0/; 6s/^[0-9]*/1/' PARAM.TXT
printf '300 sky\n600 grass\n900 snow\n1200 rose\n' > SCRIPT
"$bin/fennick" > /dev/null
"$bin/lorvex" > /dev/null
"$bin/tarnix-replay" --record RECORD.jsonl SCRIPT > /dev/null
"$bin/tarnix-graph" | dot -Tsvg > "$out/demo-graph.svg"
"$bin/tarnix-report" -o REPORT.html
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=1100,1900 \
  --screenshot="$out/demo-report.png" "file://$work/REPORT.html" 2> /dev/null
