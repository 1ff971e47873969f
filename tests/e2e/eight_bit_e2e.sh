#!/usr/bin/env bash
# On an 8-bit display the game cannot draw its colours: it says so on stderr and in an error box
# that fits the 800 x 600 screen, and SIGTERM ends it while the box waits.
export E2E_SCREEN=800x600x8
source "$(dirname "$0")/lib.sh"
e2e_start_game "$1"

box_geometry() { xwininfo -root -tree | sed -n 's/.*"Vandrel": ()  *\([0-9]*x[0-9]*+[0-9]*+[0-9]*\).*/\1/p' | head -1; }
e2e_poll "the error box" eval '[ -n "$(box_geometry)" ]'
geometry=$(box_geometry)
IFS='x+' read -r w h x y <<<"$geometry"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 800 ] && [ $((y + h)) -le 600 ] ||
  e2e_fail "the error box ($geometry) does not fit the 800 x 600 screen"
grep -q "bits per pixel; the game needs 16 or more" "$E2E_WORK/game.log" ||
  e2e_fail "no clear message; log: $(cat "$E2E_WORK/game.log")"
kill -TERM "$GAME_PID"
e2e_wait_exit 143
e2e_log "8-bit display: a ${w} x ${h} box, ended by SIGTERM"
