#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the unit, integration, ride-script and end-to-end tests (ctest) on the normal build;
#   2. the core and its tests built once more with SDL hidden (they need none);
#   3. the unit and integration tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. each libFuzzer target for a bounded time (FUZZ_SECONDS, default 30) from its seed corpus;
#   5. the browser edition, built with Emscripten and tested in headless Chromium.
# Steps 2 and 3 share one clang build with the fuzzers. The builds of 2, 3 and 5 run at the lowest
# priority beside the normal build's tests, which mostly wait on the game under Xvfb, so they take
# only the time the tests leave over. A failing pass does not stop the others: all of them are
# summed up in one closing line, "all: N passed, M failed", with each pass's wall time, and the
# command fails if anything did.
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

# Each pass's wall time, for the closing summary.
timings=()
started=$SECONDS
pass_start() { pass_t0=$SECONDS; echo "== $1"; }
pass_end() { timings+=("$(printf '%-52s %4d s' "$1" $((SECONDS - pass_t0)))"); }

# The builds that the normal build's tests do not need, chained in the background at the lowest
# priority: the core without SDL, the clang build for sanitizers and fuzzers, the browser edition.
# Each leaves its status and wall time in build-logs/.
background_builds() {
  local t0
  t0=$SECONDS
  if unshare --mount true 2>/dev/null; then
    status=0
    unshare --mount scripts/build-without-sdl.sh build-nosdl >build-logs/nosdl.log 2>&1 || status=$?
    echo "$status" >build-logs/nosdl.status
  else
    echo skipped >build-logs/nosdl.status
  fi
  echo $((SECONDS - t0)) >build-logs/nosdl.time

  t0=$SECONDS
  status=0
  BUILD_TARGETS="vandrel_tests vandrel_sdl_tests vandrel_text_oracle_tests fuzz_config fuzz_wav fuzz_replay" \
    CC=clang CXX=clang++ scripts/build.sh build-clang -DVANDREL_SANITIZE=ON -DVANDREL_FUZZ=ON \
    -DVANDREL_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    >build-logs/clang.log 2>&1 || status=$?
  echo "$status" >build-logs/clang.status
  echo $((SECONDS - t0)) >build-logs/clang.time

  t0=$SECONDS
  status=0
  { scripts/build-web.sh build-web-test -DVANDREL_WEB_TEST_HOOKS=ON &&
    scripts/build-web.sh build-web; } >build-logs/web.log 2>&1 || status=$?
  echo "$status" >build-logs/web.status
  echo $((SECONDS - t0)) >build-logs/web.time
}

# A background build's result: its log on failure, its time among the passes'.
background_result() {
  local name="$1" key="$2" status
  status=$(cat "build-logs/$key.status" 2>/dev/null || echo missing)
  timings+=("$(printf '%-52s %4d s' "$name (background)" "$(cat "build-logs/$key.time" 2>/dev/null || echo 0)")")
  case "$status" in
    0) return 0 ;;
    skipped) summary+=("$name: not run (a private mount namespace needs root)"); return 1 ;;
    *) tail -40 "build-logs/$key.log"; step_failed "$name (status $status, log in build-logs/$key.log)"; return 1 ;;
  esac
}

pass_start "build"
built=true
scripts/build.sh build || built=false
pass_end "build"

rm -rf build-logs
mkdir -p build-logs
setsid nice -n 19 bash -c "$(declare -f background_builds); background_builds" &
background=$!
# Whatever happens to this script, the background builds end with it.
trap 'kill -- -$background 2>/dev/null || kill $background 2>/dev/null || true' EXIT

if $built; then
  pass_start "tests"
  status=0
  (cd build && ctest --output-on-failure -j2 --timeout 600) | tee build/ctest.log || status=$?
  count_ctest "tests" build/ctest.log "$status"
  pass_end "tests"

  # Root passes every permission check, so the settings-file tests of read-only and unreadable
  # files can only skip under it; they run again here as an unprivileged user.
  if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
    pass_start "settings-file tests as an unprivileged user"
    solo=$(mktemp -d)
    chmod 755 "$solo"
    cp build/vandrel_tests "$solo/"
    status=0
    runuser -u nobody -- "$solo/vandrel_tests" --gtest_filter='CfgFileTest.*:ConfigLocationTest.*' \
      --gtest_brief=1 | tee "$solo/log" || status=$?
    count_gtest "settings-file tests as nobody" "$solo/log" "$status"
    rm -rf "$solo"
    pass_end "settings-file tests as nobody"
  fi
else
  step_failed "build"
fi

pass_start "waiting for the background builds"
wait "$background" || true
trap - EXIT
pass_end "waiting for the background builds"

echo "== the core without SDL"
# The core, the headless backend and their tests build where SDL is not installed: in a mount
# namespace of its own, SDL's headers and pkg-config files are hidden from the build.
if background_result "the build without SDL" nosdl; then
  passed=$((passed + 1))
  summary+=("without SDL: the core, the headless backend and the tests built")
fi

clang_built=true
background_result "the clang build for sanitizers and fuzzers" clang || clang_built=false

pass_start "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Only what this pass runs: the end-to-end tests and their game binary are the normal build's.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
if $clang_built; then
  status=0
  # The computer riders' short tournament is a strength check of tens of thousands of steps: under
  # the sanitizers it alone would take ten minutes, and the level riders' own tests run the same
  # code under them.
  (cd build-clang && ctest --output-on-failure -j2 --timeout 900 -LE e2e -E '^LadderTest\.') |
    tee build-clang/ctest.log || status=$?
  count_ctest "sanitizers" build-clang/ctest.log "$status"
fi
pass_end "sanitizers"

pass_start "fuzzing, ${FUZZ_SECONDS} s a target, side by side"
if $clang_built; then
  targets=(config wav replay)
  pids=()
  for target in "${targets[@]}"; do
    work=$(mktemp -d)
    cp tests/fuzz/corpus/"$target"/* "$work"/
    # A crash, leak or time-out ends the run with a non-zero status and leaves the input that
    # caused it as build-clang/$target-*.
    build-clang/fuzz_$target -max_total_time="$FUZZ_SECONDS" -max_len=16384 -print_final_stats=1 \
      -artifact_prefix=build-clang/"$target"- "$work" >build-logs/fuzz_$target.log 2>&1 &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    target=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    echo "-- fuzz_$target"
    tail -12 build-logs/fuzz_$target.log
    if [ "$status" = 0 ]; then
      passed=$((passed + 1))
      summary+=("fuzz_$target: clean for ${FUZZ_SECONDS} s")
    else
      step_failed "fuzz_$target (status $status; its input is kept as build-clang/$target-*)"
    fi
  done
fi
pass_end "fuzzing"

echo "== browser edition in headless Chromium"
# The tests drive the tests' page, which has the hooks they look through; the page to ship is
# built too, and checked to hold none of them.
if background_result "the browser build" web; then
  pass_start "browser tests"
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
  pass_end "browser tests"
fi

echo "== summary"
printf '%s\n' "${summary[@]}"
echo "-- wall time per pass (background builds ran beside the tests)"
printf '%s\n' "${timings[@]}"
printf '%-52s %4d s\n' "all" $((SECONDS - started))
# One plain closing line over every pass.
echo "all: $passed passed, $failed failed$([ "$skipped" = 0 ] || echo ", $skipped skipped")"
[ "$failed" = 0 ]
