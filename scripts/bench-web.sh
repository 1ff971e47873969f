#!/usr/bin/env bash
# Builds the browser edition and measures it in headless Chromium: the .wasm and .js gzipped,
# page load to first frame, the step timer at 5 ms inside the page and the browser's CPU in a
# 4-player round. RUNS sets how many loads are timed (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build-web.sh build-web >/dev/null
echo "host steal since boot: $(awk '/^cpu /{print $9}' /proc/stat) ticks"
node tests/web/bench.mjs "$PWD/build-web/site"
