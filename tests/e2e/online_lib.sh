# The online end-to-end tests' shared parts, sourced after lib.sh with the game binary as $1:
# vandrel-relay on loopback, and games in folders and on displays of their own.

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
# start_game NAME BINARY ARGS...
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
# Whether NAME1's and NAME2's arenas are the same to the pixel; WHAT says when, if not.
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
# Each named game at its prompt (between rounds).
prompt_on() {
  local name
  for name in "$@"; do on "$name"; E2E_TIMEOUT=90 wait_for_pixel "${PROMPT[@]}"; done
}
# The round under way on each named game: the prompt has gone.
running_on() {
  local name
  for name in "$@"; do on "$name"; E2E_TIMEOUT=60 wait_for_pixel_not "${PROMPT[@]}"; done
}

# The relay on a free loopback port ($port, $RELAY_PID), once it answers.
start_relay() {
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$relay" --listen "127.0.0.1:$port" >"$E2E_WORK/relay.log" 2>&1 &
  RELAY_PID=$!
  E2E_OTHER_PIDS+=("$RELAY_PID")
  e2e_poll "the relay to listen" curl -fs "http://127.0.0.1:$port/healthz"
}
# The code of the first room the relay opened ($code), once it has.
_room_opened() { grep -oE 'room [A-Z]{4} opened' "$E2E_WORK/relay.log"; }
wait_for_room() {
  e2e_poll "the host's room on the relay" _room_opened
  code=$(_room_opened | head -1 | cut -d' ' -f2)
  e2e_log "room $code"
}
