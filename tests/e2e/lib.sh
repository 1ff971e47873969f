# Shared helpers for end-to-end tests of the real game under Xvfb.
# Source it, then: e2e_start_game "$binary"; wait_for_pixel ...; click ...; e2e_finish.
# Every wait polls what is on screen with a generous timeout; nothing waits a fixed time.
set -u

E2E_TIMEOUT=${E2E_TIMEOUT:-30}        # seconds any single wait may take
E2E_WORK=$(mktemp -d /tmp/vandrel-e2e.XXXXXX)
E2E_GAME_DIR="$E2E_WORK/game"          # the program folder: game, sounds, vandrel.cfg
E2E_SHOT="$E2E_WORK/shot.png"
XVFB_PID=""
WM_PID=""
GAME_PID=""
GAME_EXIT=""
E2E_OTHER_PIDS=()   # more processes a test started (more displays, games, a server)

e2e_log() { echo "e2e: $*" >&2; }

e2e_fail() {
  e2e_log "FAIL: $*"
  if [ -f "$E2E_SHOT" ]; then
    local keep="/tmp/vandrel-e2e-fail-$(basename "$0" .sh).png"
    cp "$E2E_SHOT" "$keep" && e2e_log "last screenshot kept at $keep"
  fi
  exit 1
}

e2e_cleanup() {
  [ ${#E2E_OTHER_PIDS[@]} -eq 0 ] || kill "${E2E_OTHER_PIDS[@]}" 2>/dev/null
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  chmod -R u+w "$E2E_WORK" 2>/dev/null  # a test may leave a folder read-only
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

# Polls a command until it succeeds or the timeout passes.
e2e_poll() {
  local what="$1"; shift
  local deadline=$(( $(date +%s) + E2E_TIMEOUT ))
  while ! "$@" >/dev/null 2>&1; do
    if [ "$(date +%s)" -ge "$deadline" ]; then
      shot >/dev/null 2>&1 || true  # what the screen showed at the end, for the failure's record
      e2e_fail "timed out waiting for $what"
    fi
    sleep 0.1
  done
}

# Starts Xvfb (800 x 600, or $E2E_SCREEN) on a free display and exports DISPLAY. Xvfb picks the
# display itself and writes its number to fd 3, so two tests starting at once never share one.
# -noreset: by default the server resets whenever its last client leaves, as the readiness probe
# does, and a client that connects during the reset (the window manager, the game) is dropped.
e2e_start_xvfb() {
  local chosen="$E2E_WORK/display"
  Xvfb -displayfd 3 -noreset -screen 0 "${E2E_SCREEN:-800x600x24}" -nolisten tcp \
    3>"$chosen" >"$E2E_WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  e2e_poll "Xvfb to choose a display" test -s "$chosen"
  export DISPLAY=":$(head -1 "$chosen")"
  e2e_poll "the display $DISPLAY" xdotool getdisplaygeometry
}

# Starts a window manager (openbox) on the display and waits until it has taken charge.
e2e_start_wm() {
  [ -n "$XVFB_PID" ] || e2e_start_xvfb
  openbox --config-file /dev/null >"$E2E_WORK/wm.log" 2>&1 &
  WM_PID=$!
  e2e_poll "the window manager to take charge" _wm_in_charge_or_gone
  kill -0 "$WM_PID" 2>/dev/null || e2e_fail "the window manager ended: $(cat "$E2E_WORK/wm.log")"
}
_wm_in_charge_or_gone() {
  ! kill -0 "$WM_PID" 2>/dev/null || xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

# Copies the game and its sounds into a fresh program folder and starts it there, with any
# further arguments. The replays it keeps go to $E2E_DATA/vandrel/replays, never the machine's.
E2E_DATA="$E2E_WORK/data"
e2e_start_game() {
  local binary="$1"
  mkdir -p "$E2E_GAME_DIR"
  cp "$binary" "$E2E_GAME_DIR/"
  cp "$(dirname "$binary")"/*.WAV "$E2E_GAME_DIR/"
  [ -n "$XVFB_PID" ] || e2e_start_xvfb
  (cd "$E2E_GAME_DIR" && XDG_DATA_HOME="$E2E_DATA" SDL_AUDIODRIVER=dummy \
    exec ./vandrel "${@:2}" >"$E2E_WORK/game.log" 2>&1) &
  GAME_PID=$!
}

e2e_game_running() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }

# Waits for the game to end and checks its exit code.
e2e_wait_exit() {
  local expected="${1:-0}"
  e2e_poll "the game to end" eval '! e2e_game_running'
  wait "$GAME_PID"; GAME_EXIT=$?
  GAME_PID=""
  [ "$GAME_EXIT" = "$expected" ] || e2e_fail "exit code $GAME_EXIT, expected $expected; log: $(cat "$E2E_WORK/game.log")"
}

# What a window manager sends for Alt+F4 or the close button: WM_DELETE_WINDOW to the window,
# by a small tool the tests' build makes (tests/e2e/tools/close_request.cpp).
close_request() {
  "${E2E_CLOSE_REQUEST:?set by ctest to build/close_request}" "$1" ||
    e2e_fail "the close request to window $1 could not be sent"
}

shot() { import -window root "$E2E_SHOT"; }

# The colour at (x, y) of the last screenshot as RRGGBB (upper case).
pixel() { convert "$E2E_SHOT" -format "%[hex:p{$1,$2}]" info: | cut -c1-6 | tr a-f A-F; }

# The colour at (x, y) on the screen now, as RRGGBB. The tests' build gives a probe that reads the
# one pixel; a whole screenshot per poll would keep a core busy while a test waits.
screen_pixel() {
  if [ -n "${E2E_SCREEN_PIXEL:-}" ]; then "$E2E_SCREEN_PIXEL" "$1" "$2"; else shot && pixel "$1" "$2"; fi
}

# Polls until (x, y) shows RRGGBB; the last screenshot then shows it too, for the checks after.
wait_for_pixel() {
  local x="$1" y="$2" want="$3"
  e2e_poll "pixel ($x,$y) = $want" _pixel_is "$x" "$y" "$want"
}
_pixel_is() { [ "$(screen_pixel "$1" "$2")" = "$3" ] && shot && [ "$(pixel "$1" "$2")" = "$3" ]; }

# Polls until (x, y) no longer shows RRGGBB; the last screenshot then shows that too.
wait_for_pixel_not() {
  local x="$1" y="$2" not="$3"
  e2e_poll "pixel ($x,$y) to leave $not" _pixel_is_not "$x" "$y" "$not"
}
_pixel_is_not() { [ "$(screen_pixel "$1" "$2")" != "$3" ] && shot && [ "$(pixel "$1" "$2")" != "$3" ]; }

expect_pixel() {
  local got; got=$(pixel "$1" "$2")
  [ "$got" = "$3" ] || e2e_fail "pixel ($1,$2) is $got, expected $3${4:+ ($4)}"
}

# How many pixels of the rectangle (x y w h) of the last screenshot are exactly RRGGBB.
count_colour() {
  convert "$E2E_SHOT" -crop "$3x$4+$1+$2" +repage -fill white -opaque "#$5" -fill black +opaque white \
    -format "%[fx:round(mean*w*h)]" info:
}

# How many pixels of the rectangle are not black.
count_not_black() {
  convert "$E2E_SHOT" -crop "$3x$4+$1+$2" +repage -fill white +opaque black \
    -format "%[fx:round(mean*w*h)]" info:
}

# Moves the pointer and waits until it is there. --sync waits for the pointer to move, so for a
# pointer already in place it would sit out xdotool's fifteen-second time-out.
move_there() {
  [ "$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd,)" = "$1,$2" ] ||
    xdotool mousemove --sync "$1" "$2"
}
click() { move_there "$1" "$2" && xdotool click 1; }
move() { xdotool mousemove "$1" "$2"; }
key() { xdotool key "$1"; }
key_down() { xdotool keydown "$1"; }
key_up() { xdotool keyup "$1"; }
