#!/usr/bin/env bash
# Builds the browser edition and measures it in headless Chromium: the shipped .wasm and .js
# gzipped, page load to first frame, the step timer at 5 ms inside the page and the browser's CPU
# in a 4-player round. RUNS sets how many loads are timed (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The timing probe and the page's times are test hooks: the tests' page is measured, whose game
# is the shipped one's; the download sizes are the shipped page's own.
scripts/build-web.sh build-web-test -DVANDREL_WEB_TEST_HOOKS=ON >/dev/null
scripts/build-web.sh build-web >/dev/null
echo "host steal since boot: $(awk '/^cpu /{print $9}' /proc/stat) ticks"
node tests/web/bench.mjs "$PWD/build-web-test/site" "$PWD/build-web/site"
