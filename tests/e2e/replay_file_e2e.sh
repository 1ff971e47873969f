#!/usr/bin/env bash
# `vandrel --replay FILE`: a good file (or link) opens the game on that round, watched with the
# Replay mark, and Esc or the round's end brings the start menu, from which a game can be played.
# A damaged, truncated, foreign, newer or missing file, or a broken link, is refused in words on
# stderr with exit code 1 before any window opens.
source "$(dirname "$0")/lib.sh"

corpus="$(cd "$(dirname "$0")/../fuzz/corpus/replay" && pwd)"
MARK="656 516 139 79"
_mark_shows() { shot && [ "$(count_colour $MARK 00FF00)" -gt 0 ]; }
_mark_gone() { shot && [ "$(count_colour $MARK 00FF00)" = 0 ]; }
_start_menu() { shot && [ "$(pixel $((171 + 24)) $((199 + 30)))" = 00FF00 ]; }
# Player 1's pad is 112 green pixels; more is its trail.
_trail_grows() { shot && [ "$(count_colour 5 35 645 560 00FF00)" -gt 150 ]; }
_game_window() { xdotool search --name '^Vandrel$' >/dev/null 2>&1; }

e2e_start_xvfb

# Refused: each with its reason on stderr, exit code 1, and no window.
mkdir -p "$E2E_WORK/bad"
cp "$corpus/two_at_the_keys.vrp" "$E2E_WORK/bad/damaged.vrp"
printf '\x07' | dd of="$E2E_WORK/bad/damaged.vrp" bs=1 seek=30 conv=notrunc status=none
cp "$(dirname "$1")/STARTUP.WAV" "$E2E_WORK/bad/foreign.vrp"
for case in "damaged.vrp:refused:" "foreign.vrp:refused:" "missing.vrp:cannot be read" \
  "$corpus/truncated.vrp:refused: the file ends early" "$corpus/newer_version.vrp:refused:"; do
  file=${case%%:*}
  words=${case#*:}
  [ "${file#/}" != "$file" ] || file="$E2E_WORK/bad/$file"
  set +e
  XDG_DATA_HOME="$E2E_DATA" SDL_AUDIODRIVER=dummy timeout "$E2E_TIMEOUT" "$1" --replay "$file" \
    >"$E2E_WORK/out.log" 2>"$E2E_WORK/err.log"
  code=$?
  set -e
  [ "$code" = 1 ] || e2e_fail "$file: exit code $code, expected 1; stderr: $(cat "$E2E_WORK/err.log")"
  [ "$(wc -l <"$E2E_WORK/err.log")" = 1 ] && grep -qF "$file: $words" "$E2E_WORK/err.log" ||
    e2e_fail "$file: not refused in one line of words: $(cat "$E2E_WORK/err.log")"
  ! _game_window || e2e_fail "$file: a game window is left"
  e2e_log "refused: $(cat "$E2E_WORK/err.log")"
done
set +e

# A link whose replay is damaged, refused as a file is.
XDG_DATA_HOME="$E2E_DATA" SDL_AUDIODRIVER=dummy timeout "$E2E_TIMEOUT" "$1" --replay \
  "https://example.org/vandrel/#replay=AAAA" >"$E2E_WORK/out.log" 2>"$E2E_WORK/err.log"
code=$?
[ "$code" = 1 ] && grep -q "link's replay is damaged" "$E2E_WORK/err.log" ||
  e2e_fail "a broken link: exit code $code, stderr: $(cat "$E2E_WORK/err.log")"
! _game_window || e2e_fail "a broken link: a game window is left"
e2e_log "refused: $(cat "$E2E_WORK/err.log")"

# A good file: the round is watched at once, Esc brings the start menu.
cp "$corpus/two_at_the_keys.vrp" "$E2E_WORK/round.vrp"
e2e_start_game "$1" --replay "$E2E_WORK/round.vrp"
e2e_poll "the Replay mark" _mark_shows
e2e_poll "the replayed round on the arena" _trail_grows
# The probe that found no window above finds this one.
_game_window || e2e_fail "no game window found while the game runs"
key Escape
e2e_poll "the start menu after Esc" _start_menu
e2e_poll "the mark to go" _mark_gone
# The game offers to play: a single-player game's prompt.
click $((171 + 152)) $((199 + 40))
wait_for_pixel 175 280 008080
key Escape
e2e_poll "the start menu" _start_menu
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null
GAME_PID=""

# The same round as a link, as the browser copies it (raw DEFLATE, base64url without padding),
# watched to its end at 16x: the start menu comes by itself.
link=$(python3 -c 'import base64, sys, zlib
z = zlib.compressobj(9, zlib.DEFLATED, -15)
data = z.compress(open(sys.argv[1], "rb").read()) + z.flush()
print("https://example.org/vandrel/#replay=" + base64.urlsafe_b64encode(data).decode().rstrip("="))' \
  "$E2E_WORK/round.vrp")
e2e_start_game "$1" --replay "$link"
e2e_poll "the Replay mark" _mark_shows
key Right
key Right
e2e_poll "the start menu after the round's end" _start_menu
e2e_poll "the mark to go" _mark_gone
e2e_game_running || e2e_fail "the game ended: $(cat "$E2E_WORK/game.log")"
e2e_log "a replay file and a replay link watched, then the start menu"
