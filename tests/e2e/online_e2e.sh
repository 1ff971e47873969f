#!/usr/bin/env bash
# Online play on the real binaries: vandrel-relay on loopback and games on displays of their own.
#  1. One game hosts (--host), another joins by the code (--join); Space on both; a round with a
#     turn on each machine: both final arenas are the same to the pixel.
#  2. The joined game is killed mid-round: the host plays on to the round's end.
#  3. The relay is killed mid-round: the host goes back to the start menu and stays usable (a
#     local round starts).
source "$(dirname "$0")/lib.sh"

build=$(cd "$(dirname "$1")" && pwd)
relay="$build/vandrel-relay"
[ -x "$relay" ] || { e2e_log "SKIP: no vandrel-relay in $build"; exit 77; }

# Field pixels to screen pixels: the arena picture starts at (5, 35), 645 x 560.
sx() { echo $((5 + $1)); }
sy() { echo $((35 + $1)); }
# The arena as it stands between rounds, but for the prompt and the room's board over it, which
# say "here" and "remote" from each machine's side (screen 170,275 to 485,445).
arena() {
  import -window root "$1.screen.png"
  convert "$1.screen.png" -crop 645x560+5+35 +repage -fill black -draw "rectangle 165,240 480,410" "$1"
}
# The prompt's teal frame, and the start menu's green frame.
PROMPT=(175 280 008080)
START_MENU=($((171 + 24)) $((199 + 30)) 00FF00)

# Each game in a folder and on a display of its own: on NAME sets DISPLAY to NAME's.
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
same_arena() {
  on "$1"; arena "$E2E_WORK/a.png"
  on "$2"; arena "$E2E_WORK/b.png"
  local diff
  diff=$(compare -metric AE "$E2E_WORK/a.png" "$E2E_WORK/b.png" null: 2>&1)
  if [ "$diff" != 0 ]; then
    cp "$E2E_WORK/a.png" /tmp/vandrel-e2e-fail-online-$1.png; cp "$E2E_WORK/b.png" /tmp/vandrel-e2e-fail-online-$2.png
    e2e_fail "$3: the arenas of $1 and $2 differ in $diff pixels (kept in /tmp/vandrel-e2e-fail-online-*.png)"
  fi
}
# Each named game at its prompt (between rounds); then Space on each.
prompt_on() {
  local name
  for name in "$@"; do on "$name"; E2E_TIMEOUT=90 wait_for_pixel "${PROMPT[@]}"; done
}
space_on() {
  local name
  prompt_on "$@"
  for name in "$@"; do on "$name"; key space; done
}
# The round under way on each named game: the prompt has gone.
running_on() {
  local name
  for name in "$@"; do on "$name"; E2E_TIMEOUT=60 wait_for_pixel_not "${PROMPT[@]}"; done
}

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$relay" --listen "127.0.0.1:$port" >"$E2E_WORK/relay.log" 2>&1 &
RELAY_PID=$!
E2E_OTHER_PIDS+=("$RELAY_PID")
e2e_poll "the relay to listen" curl -fs "http://127.0.0.1:$port/healthz"

for name in host guest; do start_display "$name"; done
start_game host "$1" --host "127.0.0.1:$port"
_room_opened() { grep -oE 'room [A-Z]{4} opened' "$E2E_WORK/relay.log"; }
e2e_poll "the host's room on the relay" _room_opened
code=$(_room_opened | head -1 | cut -d' ' -f2)
e2e_log "room $code"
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
