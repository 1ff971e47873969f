#!/usr/bin/env bash
# Online play on the real binaries: vandrel-relay on loopback and games on displays of their own.
#  1. One game hosts (--host), another joins by the code (--join); Space on both; a round with a
#     turn on each machine: both final arenas are the same to the pixel.
#  2. The joined game is killed mid-round: the host plays on to the round's end.
#  3. The relay is killed mid-round: the host goes back to the start menu and stays usable (a
#     local round starts).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/online_lib.sh"

# Each named game at its prompt (between rounds); then Space on each.
space_on() {
  local name
  prompt_on "$@"
  for name in "$@"; do on "$name"; key space; done
}

start_relay

for name in host guest; do start_display "$name"; done
start_game host "$1" --host "127.0.0.1:$port"
wait_for_room
start_game guest "$1" --join "127.0.0.1:$port/$code"

# 1. A round with a turn on each machine. The host is player 1 (green, along the bottom), the
# guest player 2 (light red, along the top, heading left), each on its machine's arrow keys.
# Each key is held until its own machine shows the turn: at once, whatever the network.
_turned() { shot && [ "$(count_colour "$(sx 0)" "$(sy "$1")" 645 1 "$2")" -gt 0 ]; }
space_on host guest
running_on host guest
on host; wait_for_pixel "$(sx 120)" "$(sy 547)" 00FF00
key_down Up
on guest; wait_for_pixel "$(sx 500)" "$(sy 14)" FF8080
key_down Down
on host; e2e_poll "the host's rider to turn up" _turned 530 00FF00
key_up Up
on guest; e2e_poll "the guest's rider to turn down" _turned 30 FF8080
key_up Down
prompt_on host guest   # the round is over on both once the prompt is back
on host; shot
[ "$(count_colour "$(sx 0)" "$(sy 300)" 645 1 00FF00)" = 1 ] || e2e_fail "the host's rider never turned up"
[ "$(count_colour "$(sx 0)" "$(sy 300)" 645 1 FF8080)" = 1 ] || e2e_fail "the guest's rider never turned down"
same_arena host guest "after a round with turns on both"
e2e_log "round 1: the host's and the guest's arenas are the same"

# 2. Next round the guest is killed mid-round: three seconds of silence lose its rider at one
# step, and the host's rider rides on to the round's end.
space_on host guest
running_on host guest
on guest; wait_for_pixel "$(sx 550)" "$(sy 14)" FF8080
kill -9 "${PID_OF[guest]}"
on host; E2E_TIMEOUT=90 wait_for_pixel "${PROMPT[@]}"
e2e_log "round 2: the guest lost mid-round, the host played on to the end"

# 3. The relay goes mid-round: the host says so, shows the start menu and stays usable.
on host; key space
running_on host
kill -9 "$RELAY_PID"
on host; E2E_TIMEOUT=60 wait_for_pixel "${START_MENU[@]}"
on host; click $((171 + 152)) $((199 + 40))   # "Start SinglePlayer Game": a local round
wait_for_pixel "${PROMPT[@]}"
e2e_log "the relay gone: the host back at the start menu, and a local round starts"
