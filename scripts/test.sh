#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the unit, integration, ride-script and end-to-end tests (ctest) on the normal build;
#   2. the unit and integration tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. each libFuzzer target for a bounded time (FUZZ_SECONDS, default 30) from its seed corpus;
#   4. the browser edition, built with Emscripten and tested in headless Chromium.
# A failing pass does not stop the others: all of them are summed up in one closing line,
# "all: N passed, M failed", and the command fails if anything did.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
summary=()
passed=0
failed=0
skipped=0

# A step that produced no per-test result (a build, a run that died) counts as one failure.
step_failed() {
  failed=$((failed + 1))
  summary+=("$1: FAILED")
}

# Adds a ctest run to the counts from its log and exit status. ctest counts skipped tests among
# the passed ones; here they are told apart.
count_ctest() {
  local name="$1" log="$2" status="$3" line total bad skip
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1) || true
  if [ -z "$line" ]; then
    step_failed "$name (ctest ended with status $status and no result)"
    return
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*, ([0-9]+) tests failed .*/\1/' <<<"$line")
  skip=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log") || true
  passed=$((passed + total - bad - skip))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
  summary+=("$name: $line")
  # A run that failed with no failed test (no tests found, say) still failed.
  if [ "$status" != 0 ] && [ "$bad" = 0 ]; then step_failed "$name (ctest status $status)"; fi
}

# Adds a GoogleTest run to the counts from its output and exit status. Brief output names each
# failed test once and gives no count of the failed or skipped ones: they are counted here.
count_gtest() {
  local name="$1" log="$2" status="$3" ran good bad
  ran=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' "$log")
  if [ -z "$ran" ]; then
    step_failed "$name (ended with status $status before its summary)"
    return
  fi
  good=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$log")
  bad=$(grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log") || true
  passed=$((passed + ${good:-0}))
  failed=$((failed + bad))
  skipped=$((skipped + ran - ${good:-0} - bad))
  summary+=("$name: ${good:-0} passed, $bad failed")
  if [ "$status" != 0 ] && [ "$bad" = 0 ]; then step_failed "$name (status $status)"; fi
}

echo "== build"
if scripts/build.sh build; then
  echo "== tests"
  status=0
  (cd build && ctest --output-on-failure -j2 --timeout 600) | tee build/ctest.log || status=$?
  count_ctest "tests" build/ctest.log "$status"

  # Root passes every permission check, so the settings-file tests of read-only and unreadable
  # files can only skip under it; they run again here as an unprivileged user.
  if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
    echo "== settings-file tests as an unprivileged user"
    solo=$(mktemp -d)
    chmod 755 "$solo"
    cp build/vandrel_tests "$solo/"
    status=0
    runuser -u nobody -- "$solo/vandrel_tests" --gtest_filter='CfgFileTest.*:ConfigLocationTest.*' \
      --gtest_brief=1 | tee "$solo/log" || status=$?
    count_gtest "settings-file tests as nobody" "$solo/log" "$status"
    rm -rf "$solo"
  fi
else
  step_failed "build"
fi

echo "== the core without SDL"
# The core, the headless backend and their tests build and pass where SDL is not installed: in a
# mount namespace of its own, SDL's headers and pkg-config files are hidden from the build.
if unshare --mount true 2>/dev/null; then
  status=0
  unshare --mount scripts/build-without-sdl.sh build-nosdl || status=$?
  if [ -f build-nosdl/ctest.log ]; then
    count_ctest "without SDL" build-nosdl/ctest.log "$status"
  else
    step_failed "the build without SDL"
  fi
else
  summary+=("without SDL: not run (a private mount namespace needs root)")
fi

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Only what this pass runs: the end-to-end tests and their game binary are the normal build's.
built=true
BUILD_TARGETS="vandrel_tests vandrel_sdl_tests vandrel_text_oracle_tests" scripts/build.sh build-asan -DVANDREL_SANITIZE=ON -DVANDREL_BENCH=OFF ||
  built=false
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
if $built; then
  status=0
  (cd build-asan && ctest --output-on-failure -j2 --timeout 900 -LE e2e) |
    tee build-asan/ctest.log || status=$?
  count_ctest "sanitizers" build-asan/ctest.log "$status"
else
  step_failed "sanitizer build"
fi

echo "== fuzzing, ${FUZZ_SECONDS} s a target"
if BUILD_TARGETS="fuzz_config fuzz_wav" CC=clang CXX=clang++ scripts/build.sh build-fuzz \
  -DVANDREL_FUZZ=ON -DVANDREL_TESTS=OFF -DVANDREL_BENCH=OFF; then
  for target in config wav; do
    work=$(mktemp -d)
    cp tests/fuzz/corpus/"$target"/* "$work"/
    echo "-- fuzz_$target"
    # A crash, leak or time-out ends the run with a non-zero status and leaves the input that
    # caused it as build-fuzz/$target-*.
    status=0
    build-fuzz/fuzz_$target -max_total_time="$FUZZ_SECONDS" -max_len=16384 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/"$target"- "$work" 2>&1 | tail -12 || status=$?
    rm -rf "$work"
    if [ "$status" = 0 ]; then
      passed=$((passed + 1))
      summary+=("fuzz_$target: clean for ${FUZZ_SECONDS} s")
    else
      step_failed "fuzz_$target (status $status; its input is kept as build-fuzz/$target-*)"
    fi
  done
else
  step_failed "fuzzer build"
fi

echo "== browser edition in headless Chromium"
# The tests drive the tests' page, which has the hooks they look through; the page to ship is
# built too, and checked to hold none of them.
if scripts/build-web.sh build-web-test -DVANDREL_WEB_TEST_HOOKS=ON && scripts/build-web.sh build-web; then
  status=0
  (cd tests/web && VANDREL_SITE="$PWD/../../build-web-test/site" \
    VANDREL_SHIPPED_SITE="$PWD/../../build-web/site" \
    VANDREL_RIDE_FRAMES="$PWD/../../build/vandrel_web_ride_frames" \
    node --test --test-concurrency=1 --test-reporter=tap page.test.mjs settings.test.mjs shipped.test.mjs) 2>&1 |
    tee build-web-test/test.log || status=$?
  web_passed=$(sed -n 's/^# pass \([0-9]*\)/\1/p' build-web-test/test.log | tail -1)
  web_failed=$(sed -n 's/^# fail \([0-9]*\)/\1/p' build-web-test/test.log | tail -1)
  if [ -z "$web_passed" ]; then
    step_failed "browser tests (status $status and no result)"
  else
    passed=$((passed + web_passed))
    failed=$((failed + ${web_failed:-0}))
    summary+=("browser: $web_passed passed, ${web_failed:-0} failed")
    if [ "$status" != 0 ] && [ "${web_failed:-0}" = 0 ]; then step_failed "browser tests (status $status)"; fi
  fi
else
  step_failed "browser build"
fi

echo "== summary"
printf '%s\n' "${summary[@]}"
# One plain closing line over every pass.
echo "all: $passed passed, $failed failed$([ "$skipped" = 0 ] || echo ", $skipped skipped")"
[ "$failed" = 0 ]
