#!/usr/bin/env bash
# Three machines online on the real binaries: vandrel-relay on loopback, a host and two guests on
# displays of their own. The second guest is killed mid-round: the host and the first guest lose
# its rider at one step, the one the relay names (each game says on stderr the step it applied),
# ride on to the round's end, and end with the same arena to the pixel.
source "$(dirname "$0")/lib.sh"

build=$(cd "$(dirname "$1")" && pwd)
relay="$build/vandrel-relay"
[ -x "$relay" ] || { e2e_log "SKIP: no vandrel-relay in $build"; exit 77; }

sx() { echo $((5 + $1)); }
sy() { echo $((35 + $1)); }
# The arena between rounds, but for the prompt and the room's board over it, which say "here" and
# "remote" from each machine's side.
arena() {
  import -window root "$1.screen.png"
  convert "$1.screen.png" -crop 645x560+5+35 +repage -fill black -draw "rectangle 165,240 480,410" "$1"
}
PROMPT=(175 280 008080)

declare -A DISPLAY_OF PID_OF
start_display() {
  e2e_start_xvfb
  DISPLAY_OF[$1]=$DISPLAY
  E2E_OTHER_PIDS+=("$XVFB_PID")
  XVFB_PID=""
}
on() { export DISPLAY="${DISPLAY_OF[$1]}"; }
start_game() {
  local name="$1"; shift
  local dir="$E2E_WORK/$name"
  mkdir -p "$dir"
  cp "$1" "$build"/*.WAV "$dir/"
  (cd "$dir" && DISPLAY="${DISPLAY_OF[$name]}" XDG_DATA_HOME="$dir/data" SDL_AUDIODRIVER=dummy \
    exec ./vandrel "${@:2}" >"$E2E_WORK/$name.log" 2>&1) &
  PID_OF[$name]=$!
  E2E_OTHER_PIDS+=("$!")
}
prompt_on() {
  local name
  for name in "$@"; do on "$name"; E2E_TIMEOUT=90 wait_for_pixel "${PROMPT[@]}"; done
}
running_on() {
  local name
  for name in "$@"; do on "$name"; E2E_TIMEOUT=60 wait_for_pixel_not "${PROMPT[@]}"; done
}

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$relay" --listen "127.0.0.1:$port" >"$E2E_WORK/relay.log" 2>&1 &
E2E_OTHER_PIDS+=("$!")
e2e_poll "the relay to listen" curl -fs "http://127.0.0.1:$port/healthz"

for name in host guest lost; do start_display "$name"; done
start_game host "$1" --host "127.0.0.1:$port"
_room_opened() { grep -oE 'room [A-Z]{4} opened' "$E2E_WORK/relay.log"; }
e2e_poll "the host's room on the relay" _room_opened
code=$(_room_opened | head -1 | cut -d' ' -f2)
e2e_log "room $code"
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
on host; arena "$E2E_WORK/a.png"
on guest; arena "$E2E_WORK/b.png"
diff=$(compare -metric AE "$E2E_WORK/a.png" "$E2E_WORK/b.png" null: 2>&1)
if [ "$diff" != 0 ]; then
  cp "$E2E_WORK/a.png" /tmp/vandrel-e2e-fail-three-host.png
  cp "$E2E_WORK/b.png" /tmp/vandrel-e2e-fail-three-guest.png
  e2e_fail "the arenas of the host and the guest differ in $diff pixels (kept in /tmp/vandrel-e2e-fail-three-*.png)"
fi
e2e_log "the host's and the guest's arenas are the same after losing player 3"
