#!/usr/bin/env bash
# DISPLAY names a server that is not there: the game says that display cannot be reached (not
# that DISPLAY may be unset), first, and ends with exit code 1.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_GAME_DIR"
cp "$1" "$(dirname "$1")"/*.WAV "$E2E_GAME_DIR/"
n=140
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
set +e
(cd "$E2E_GAME_DIR" &&
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR -u SDL_AUDIODRIVER DISPLAY=":$n" \
    timeout "$E2E_TIMEOUT" ./vandrel >"$E2E_WORK/game.log" 2>&1)
code=$?
set -e
[ "$code" = 1 ] || e2e_fail "exit code $code, expected 1; log: $(cat "$E2E_WORK/game.log")"
head -1 "$E2E_WORK/game.log" | grep -q "the display DISPLAY=:$n cannot be reached" ||
  e2e_fail "no clear message first; log: $(cat "$E2E_WORK/game.log")"
grep -q "is DISPLAY" "$E2E_WORK/game.log" && e2e_fail "asks whether DISPLAY is set: $(cat "$E2E_WORK/game.log")"
e2e_log "display gone: exit 1 with: $(head -1 "$E2E_WORK/game.log")"
