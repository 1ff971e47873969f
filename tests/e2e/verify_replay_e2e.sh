#!/usr/bin/env bash
# `vandrel --verify-replay FILE...` rides replay files again with no display and no sound device:
# the good ones match and the exit code is 0; one refused file among them makes it 1, and that
# file's line says why.
source "$(dirname "$0")/lib.sh"

corpus="$(cd "$(dirname "$0")/../fuzz/corpus/replay" && pwd)"
good=("$corpus"/two_at_the_keys.vrp "$corpus"/four_aborted.vrp "$corpus"/riders_aborted.vrp
  "$corpus"/tournament_clear_start.vrp)
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER \
    timeout "$E2E_TIMEOUT" "$1" --verify-replay "${@:2}" >"$E2E_WORK/out.log" 2>&1
}

set +e
run "$1" "${good[@]}"
code=$?
set -e
[ "$code" = 0 ] || e2e_fail "exit code $code for good replays; output: $(cat "$E2E_WORK/out.log")"
[ "$(grep -c ', matches; ' "$E2E_WORK/out.log")" = "${#good[@]}" ] ||
  e2e_fail "not every good replay matched: $(cat "$E2E_WORK/out.log")"

set +e
run "$1" "${good[@]}" "$corpus"/truncated.vrp
code=$?
set -e
[ "$code" = 1 ] || e2e_fail "exit code $code with a truncated replay, expected 1"
grep -q "truncated.vrp: refused: the file ends early" "$E2E_WORK/out.log" ||
  e2e_fail "no reason for the truncated replay: $(cat "$E2E_WORK/out.log")"
e2e_log "verified: $(tr '\n' ' ' <"$E2E_WORK/out.log")"
