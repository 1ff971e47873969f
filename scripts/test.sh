#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the unit, integration, ride-script and end-to-end tests (ctest) on the normal build;
#   2. the unit and integration tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. each libFuzzer target for a bounded time (FUZZ_SECONDS, default 30) from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
summary=()

echo "== build"
scripts/build.sh build
echo "== tests"
(cd build && ctest --output-on-failure -j2 --timeout 600) | tee build/ctest.log
summary+=("$(grep -E 'tests passed|tests failed' build/ctest.log | tail -1)")

# Root passes every permission check, so the settings-file tests of read-only and unreadable
# files can only skip under it; they run again here as an unprivileged user.
unprivileged=0
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  echo "== settings-file tests as an unprivileged user"
  solo=$(mktemp -d)
  chmod 755 "$solo"
  cp build/vandrel_tests "$solo/"
  runuser -u nobody -- "$solo/vandrel_tests" --gtest_filter='CfgFileTest.*:ConfigLocationTest.*' \
    --gtest_brief=1 | tee "$solo/log"
  unprivileged=$(sed -n 's/.*PASSED  \] \([0-9]*\) test.*/\1/p' "$solo/log")
  summary+=("as nobody: ${unprivileged} settings-file tests passed")
  rm -rf "$solo"
fi

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Only what this pass runs: the end-to-end tests and their game binary are the normal build's.
BUILD_TARGETS="vandrel_tests vandrel_text_oracle_tests" scripts/build.sh build-asan \
  -DVANDREL_SANITIZE=ON -DVANDREL_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
# The SDL backend's test binary is not built in this pass: its placeholder is left out too.
(cd build-asan && ctest --output-on-failure -j2 --timeout 900 -LE e2e -E '_NOT_BUILT$') |
  tee build-asan/ctest.log
summary+=("sanitizers: $(grep -E 'tests passed|tests failed' build-asan/ctest.log | tail -1)")

echo "== fuzzing, ${FUZZ_SECONDS} s a target"
BUILD_TARGETS="fuzz_config fuzz_wav" CC=clang CXX=clang++ scripts/build.sh build-fuzz -DVANDREL_FUZZ=ON -DVANDREL_TESTS=OFF -DVANDREL_BENCH=OFF
for target in config wav; do
  work=$(mktemp -d)
  cp tests/fuzz/corpus/"$target"/* "$work"/
  echo "-- fuzz_$target"
  build-fuzz/fuzz_$target -max_total_time="$FUZZ_SECONDS" -max_len=16384 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/"$target"- "$work" 2>&1 | tail -12
  rm -rf "$work"
  summary+=("fuzz_$target: clean for ${FUZZ_SECONDS} s")
done

echo "== summary"
printf '%s\n' "${summary[@]}"
# One plain closing line over both ctest runs and the fuzzers.
total=0
for log in build/ctest.log build-asan/ctest.log; do
  n=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
  total=$((total + ${n:-0}))
done
echo "all: $((total + unprivileged + 2)) passed, 0 failed"
