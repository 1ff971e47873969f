#!/usr/bin/env bash
# Builds the browser edition and measures it in headless Chromium: the shipped .wasm and .js
# gzipped, page load to first frame, the step timer at 5 ms inside the page, the browser's CPU in
# a 4-player round and in the waiting start menu against its own floor (measured in the same run),
# a sound's play call to its first sample, and a key to its turn on the canvas. RUNS sets how many loads are timed (default 5), CPU_RUNS how many turns of the CPU samples (default 3). The table is also added to
# docs/benchmarks.md under today's date and the machine (scripts/bench-record.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The timing probe and the page's times are test hooks: the tests' page is measured, whose game
# is the shipped one's; the download sizes are the shipped page's own.
scripts/build-web.sh build-web-test -DVANDREL_WEB_TEST_HOOKS=ON >/dev/null
scripts/build-web.sh build-web >/dev/null
out=$(mktemp)
figures=$(mktemp)
trap 'rm -f "$out" "$figures"' EXIT
load0=$(cut -d' ' -f1 /proc/loadavg)
steal0=$(awk '/^cpu /{print $9}' /proc/stat)
echo "host steal since boot: $steal0 ticks"
node tests/web/bench.mjs "$PWD/build-web-test/site" "$PWD/build-web/site" | tee "$out"
steal1=$(awk '/^cpu /{print $9}' /proc/stat)
{
  browser=$("${CHROMIUM:-/usr/bin/chromium}" --version 2>/dev/null | head -1)
  echo "${browser:-Chromium}, headless," \
    "software rendering, 1024 x 768; load average $load0 at the start; host steal meanwhile" \
    "$((steal1 - steal0)) ticks."
  echo
  grep '^|' "$out"
} >"$figures"
scripts/bench-record.sh browser "$figures"
