#!/usr/bin/env bash
# The desktop's close request ends the waiting game with exit code 0, every time: started and
# closed again and again at its start menu, the game never ends with an X error. (SDL wakes its
# own event wait with an event sent to the window over a second connection; one that reached
# the server after the window was gone used to end the game with exit code 1, one close in ten.)
source "$(dirname "$0")/lib.sh"

rounds=15
for round in $(seq "$rounds"); do
  e2e_start_game "$1"
  wait_for_pixel $((171 + 24)) $((199 + 30)) 00FF00   # the start menu waits
  window=$(xdotool search --pid "$GAME_PID" --name '^Vandrel$' | head -1)
  [ -n "$window" ] || e2e_fail "round $round: no game window"
  close_request "$window"
  e2e_wait_exit 0
done
e2e_log "$rounds close requests at the start menu, each ended the game with 0"
