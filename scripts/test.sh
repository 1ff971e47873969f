#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the unit, integration, ride-script and end-to-end tests (ctest) on the normal build;
#   2. the core and its tests built once more with SDL hidden (they need none);
#   3. the unit and integration tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. each libFuzzer target for a bounded time (FUZZ_SECONDS, default 30) from its seed corpus;
#   5. the browser edition, built with Emscripten and tested in headless Chromium, and the same
#      replays verified natively and in WebAssembly.
# Steps 3 and 4 share one clang build. Everything but step 1 runs beside it: the builds and the
# sanitizer and fuzzer passes at the lowest priority, since the normal build's tests mostly wait on
# the game under Xvfb, and the browser tests (which wait on the game's clock too) at the normal
# one. A failing pass does not stop the others: all of them are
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
# A pass that ran beside others: its wall time as it wrote it to build-logs/$2.time.
pass_beside() {
  timings+=("$(printf '%-52s %4d s' "$1 (beside)" "$(cat "build-logs/$2.time" 2>/dev/null || echo 0)")")
}

# Runs a command and leaves its status and wall time in build-logs/$1.status and .time, its output
# in build-logs/$1.log.
logged() {
  local key="$1" t0=$SECONDS status=0
  shift
  "$@" >"build-logs/$key.log" 2>&1 || status=$?
  echo "$status" >"build-logs/$key.status"
  echo $((SECONDS - t0)) >"build-logs/$key.time"
}

# The core without SDL: in a mount namespace of its own, SDL's headers and pkg-config files are
# hidden from the build. It proves the build; its tests are the normal build's.
build_without_sdl() {
  if unshare --mount true 2>/dev/null; then
    logged nosdl unshare --mount scripts/build-without-sdl.sh build-nosdl
  else
    echo skipped >build-logs/nosdl.status
  fi
}

# One clang build for the sanitizers and the fuzzers; then the unit and integration tests under
# them, then each fuzzer for FUZZ_SECONDS, side by side. Only what these passes run: the
# end-to-end tests and their game binary are the normal build's. At -O2 the tests under the
# sanitizers take a fifth less CPU than at -O1, and the fuzzers try more inputs in their time.
clang_passes() {
  logged clang env BUILD_TARGETS="vandrel_tests vandrel_sdl_tests vandrel_text_oracle_tests fuzz_config fuzz_wav fuzz_replay fuzz_replay_link fuzz_protocol fuzz_hub" \
    CC=clang CXX=clang++ scripts/build.sh build-clang -DVANDREL_SANITIZE=ON -DVANDREL_FUZZ=ON \
    -DVANDREL_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  [ "$(cat build-logs/clang.status)" = 0 ] || return 0
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
  # The computer riders' short tournament is a strength check of tens of thousands of steps: under
  # the sanitizers it alone would take ten minutes, and the level riders' own tests run the same
  # code under them.
  logged sanitizers bash -c "cd build-clang && ctest --output-on-failure -j2 --timeout 900 -LE e2e -E '^LadderTest\.'"
  local t0=$SECONDS target work
  for target in "${FUZZ_TARGETS[@]}"; do
    work=$(mktemp -d)
    cp tests/fuzz/corpus/"$target"/* "$work"/
    # A crash, leak or time-out ends the run with a non-zero status and leaves the input that
    # caused it as build-clang/$target-*.
    (status=0
     build-clang/fuzz_$target -max_total_time="$FUZZ_SECONDS" -max_len=16384 -print_final_stats=1 \
       -artifact_prefix=build-clang/"$target"- "$work" >"build-logs/fuzz_$target.log" 2>&1 || status=$?
     echo "$status" >"build-logs/fuzz_$target.status"
     rm -rf "$work") &
  done
  wait
  echo $((SECONDS - t0)) >build-logs/fuzz.time
}

# The browser edition: the tests' page, which has the hooks the tests look through, and the page
# to ship, which the tests check holds none of them.
web_builds() {
  logged web bash -c "scripts/build-web.sh build-web-test -DVANDREL_WEB_TEST_HOOKS=ON && scripts/build-web.sh build-web"
}

# The browser tests in headless Chromium. Their test files run side by side: each launches its own
# browsers on its own ports and mostly waits on the game's clock.
browser_tests() {
  (cd tests/web && VANDREL_SITE="$PWD/../../build-web-test/site" \
    VANDREL_SHIPPED_SITE="$PWD/../../build-web/site" \
    VANDREL_RIDE_FRAMES="$PWD/../../build/vandrel_web_ride_frames" \
    VANDREL_NATIVE_GAME="$PWD/../../build/vandrel" \
    VANDREL_RANDOM_REPLAYS="$PWD/../../build/random_replays" \
    VANDREL_WASM_VERIFY="$PWD/../../build-web-test/vandrel_verify.js" \
    VANDREL_RELAY="$PWD/../../build/vandrel-relay" \
    node --test --test-concurrency=3 --test-reporter=tap page.test.mjs settings.test.mjs \
      shipped.test.mjs replays.test.mjs same_hash.test.mjs touch.test.mjs offline.test.mjs \
      rooms.test.mjs)
}

# A pass run beside the others whose build failed or never ran: its log's end, and one failure.
build_result() {
  local name="$1" key="$2" status
  status=$(cat "build-logs/$key.status" 2>/dev/null || echo missing)
  timings+=("$(printf '%-52s %4d s' "$name (beside)" "$(cat "build-logs/$key.time" 2>/dev/null || echo 0)")")
  case "$status" in
    0) return 0 ;;
    skipped) summary+=("$name: not run (a private mount namespace needs root)"); return 1 ;;
    *) tail -40 "build-logs/$key.log"; step_failed "$name (status $status, log in build-logs/$key.log)"; return 1 ;;
  esac
}

FUZZ_TARGETS=(config wav replay replay_link protocol hub)
rm -rf build-logs
mkdir -p build-logs

pass_start "build"
built=true
scripts/build.sh build || built=false
pass_end "build"

# Beside the normal build's tests, which mostly wait on the game under Xvfb and in Chromium: the
# other builds and the sanitizer and fuzzer passes, at the lowest priority so that they take only
# the time the waiting tests leave over. The browser tests are started at the normal priority
# once their pages are built.
setsid nice -n 19 bash -c "$(declare -f logged clang_passes); FUZZ_SECONDS=$FUZZ_SECONDS; FUZZ_TARGETS=(${FUZZ_TARGETS[*]}); clang_passes" &
clang_chain=$!
setsid nice -n 19 bash -c "$(declare -f logged web_builds build_without_sdl); web_builds; build_without_sdl" &
web_chain=$!
# Whatever happens to this script, what it started ends with it.
trap 'for p in $clang_chain $web_chain ${web_tests:-}; do kill -- -$p 2>/dev/null || kill $p 2>/dev/null; done; true' EXIT

# The browser tests, once the web build is done (it writes its status last).
browser_when_built() {
  while [ ! -s build-logs/web.status ] && kill -0 "$1" 2>/dev/null; do sleep 1; done
  if [ "$(cat build-logs/web.status 2>/dev/null)" = 0 ]; then logged browser browser_tests; fi
}
if $built; then
  setsid bash -c "$(declare -f logged browser_tests browser_when_built); browser_when_built $web_chain" &
  web_tests=$!
fi

if $built; then
  pass_start "tests"
  status=0
  # Four at a time on two cores: the end-to-end tests mostly wait on the game under Xvfb.
  # The tests labelled "after" run once the passes beside are done, below: one needs the browser
  # build, one a machine no longer busy.
  (cd build && ctest --output-on-failure -j4 --timeout 600 -LE after) | tee build/ctest.log || status=$?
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

pass_start "waiting for the passes beside"
wait ${web_tests:-} "$web_chain" "$clang_chain" || true
trap - EXIT
pass_end "waiting for the passes beside"

if $built; then
  pass_start "tests after the others (the relay's package and cluster)"
  status=0
  (cd build && ctest --output-on-failure --timeout 600 -L after) | tee build/ctest-after.log || status=$?
  count_ctest "tests after the others" build/ctest-after.log "$status"
  pass_end "tests after the others"
fi

echo "== the core without SDL"
if build_result "the build without SDL" nosdl; then
  passed=$((passed + 1))
  summary+=("without SDL: the core, the headless backend and the tests built")
fi

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
if build_result "the clang build for sanitizers and fuzzers" clang; then
  cat build-logs/sanitizers.log
  pass_beside "sanitizers" sanitizers
  count_ctest "sanitizers" build-logs/sanitizers.log "$(cat build-logs/sanitizers.status 2>/dev/null || echo missing)"

  echo "== fuzzing, ${FUZZ_SECONDS} s a target, side by side"
  pass_beside "fuzzing" fuzz
  for target in "${FUZZ_TARGETS[@]}"; do
    echo "-- fuzz_$target"
    tail -12 "build-logs/fuzz_$target.log"
    if [ "$(cat "build-logs/fuzz_$target.status" 2>/dev/null)" = 0 ]; then
      passed=$((passed + 1))
      summary+=("fuzz_$target: clean for ${FUZZ_SECONDS} s")
    else
      step_failed "fuzz_$target (status $(cat "build-logs/fuzz_$target.status" 2>/dev/null || echo missing); its input is kept as build-clang/$target-*)"
    fi
  done
fi

echo "== browser edition in headless Chromium"
if build_result "the browser build" web && $built; then
  cat build-logs/browser.log
  pass_beside "browser tests" browser
  status=$(cat build-logs/browser.status 2>/dev/null || echo missing)
  web_passed=$(sed -n 's/^# pass \([0-9]*\)/\1/p' build-logs/browser.log | tail -1)
  web_failed=$(sed -n 's/^# fail \([0-9]*\)/\1/p' build-logs/browser.log | tail -1)
  if [ -z "$web_passed" ]; then
    step_failed "browser tests (status $status and no result)"
  else
    passed=$((passed + web_passed))
    failed=$((failed + ${web_failed:-0}))
    summary+=("browser: $web_passed passed, ${web_failed:-0} failed")
    if [ "$status" != 0 ] && [ "${web_failed:-0}" = 0 ]; then step_failed "browser tests (status $status)"; fi
  fi
fi

echo "== summary"
printf '%s\n' "${summary[@]}"
echo "-- wall time per pass (those marked beside ran at the same time as the tests)"
printf '%s\n' "${timings[@]}"
printf '%-52s %4d s\n' "all" $((SECONDS - started))
# One plain closing line over every pass.
echo "all: $passed passed, $failed failed$([ "$skipped" = 0 ] || echo ", $skipped skipped")"
[ "$failed" = 0 ]
