#!/usr/bin/env bash
# Three machines online on the real binaries: vandrel-relay on loopback, a host and two guests on
# displays of their own. The second guest is killed mid-round: the host and the first guest lose
# its rider at one step, the one the relay names (each game says on stderr the step it applied),
# ride on to the round's end, and end with the same arena to the pixel. Then the relay is killed
# mid-round: both say so, go back to the start menu, and each starts a local round.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/online_lib.sh"

start_relay
for name in host guest lost; do start_display "$name"; done
start_game host "$1" --host "127.0.0.1:$port"
wait_for_room
start_game guest "$1" --join "127.0.0.1:$port/$code"
prompt_on guest
start_game lost "$1" --join "127.0.0.1:$port/$code"
prompt_on host guest lost

# Space on all three: a round of three riders (players 1, 2 and 3), nobody steering.
for name in host guest lost; do on "$name"; key space; done
running_on host guest lost
# The host's rider (green, along the bottom, heading right) is on its way: the third machine goes.
on host; wait_for_pixel "$(sx 120)" "$(sy 547)" 00FF00
kill -9 "${PID_OF[lost]}"
_left_step() { grep -oE 'player 3 left at step [0-9]+' "$E2E_WORK/$1.log" | grep -oE '[0-9]+$'; }
E2E_TIMEOUT=60 e2e_poll "the host to lose player 3" _left_step host
E2E_TIMEOUT=60 e2e_poll "the guest to lose player 3" _left_step guest
host_step=$(_left_step host); guest_step=$(_left_step guest)
[ "$host_step" = "$guest_step" ] ||
  e2e_fail "player 3 lost at step $host_step on the host, $guest_step on the guest"
e2e_log "player 3 lost at step $host_step on the host and on the guest"

prompt_on host guest   # the round is over on both once the prompt is back
same_arena host guest "after losing player 3"
e2e_log "the host's and the guest's arenas are the same after losing player 3"

# The relay goes mid-round: both machines say so (on the panel's note, and on stderr in the same
# words), show the start menu, and stay usable.
for name in host guest; do on "$name"; key space; done
running_on host guest
kill -9 "$RELAY_PID"
_told_gone() { grep -q 'The relay is gone' "$E2E_WORK/$1.log"; }
for name in host guest; do
  on "$name"; E2E_TIMEOUT=60 wait_for_pixel "${START_MENU[@]}"
  e2e_poll "the $name to say the relay is gone" _told_gone "$name"
  click $((171 + 152)) $((199 + 40))   # "Start SinglePlayer Game": a local round
  wait_for_pixel "${PROMPT[@]}"
done
e2e_log "the relay gone: the host and the guest back at the start menu, and a local round on each"
