#!/usr/bin/env bash
# With no display server the game must say so, first and plainly, and end with exit code 1, not
# run unseen. Nothing is opened before the screen, so no sound library's complaint comes first.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_GAME_DIR"
cp "$1" "$(dirname "$1")"/*.WAV "$E2E_GAME_DIR/"
set +e
(cd "$E2E_GAME_DIR" &&
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR -u SDL_AUDIODRIVER \
    timeout "$E2E_TIMEOUT" ./vandrel >"$E2E_WORK/game.log" 2>&1)
code=$?
set -e
[ "$code" = 1 ] || e2e_fail "exit code $code, expected 1; log: $(cat "$E2E_WORK/game.log")"
head -1 "$E2E_WORK/game.log" | grep -q "no display can be opened" ||
  e2e_fail "no clear message first; log: $(cat "$E2E_WORK/game.log")"
e2e_log "no display: exit 1 with: $(head -1 "$E2E_WORK/game.log")"
