#!/usr/bin/env bash
# The whole program on the real binary: start, a 2-player round, back with Esc, the speed and a
# key changed and saved, the file's bytes, and the way out with exit code 0.
source "$(dirname "$0")/lib.sh"

# Panels stand at left 171, top 199; these are screen pixels of points of a panel.
px() { echo $((171 + $1)); }
py() { echo $((199 + $1)); }
# The speed and A.I. panel is one row taller (the computer riders), so it stands at top 167.
f8y() { echo $((167 + $1)); }
# The centre of item k's label on the three menus (one wide item per row).
click_menu_item() { click "$(px 152)" "$(py $((40 + 40 * ($1 - 1))))"; }

# The bytes of the settings file at an offset, as lower-case hex pairs.
cfg_bytes() { od -An -tx1 -v -j "$1" -N "$2" "$E2E_GAME_DIR/vandrel.cfg" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
cfg_is() { [ "$(cfg_bytes "$1" "$2")" = "$3" ]; }
expect_cfg() { cfg_is "$1" "$2" "$3" || e2e_fail "vandrel.cfg at $1: $(cfg_bytes "$1" "$2"), expected $3"; }

e2e_start_xvfb
geometry_before=$(xdotool getdisplaygeometry)
e2e_start_game "$1"

# The start menu comes once the startup sound is over: item 1's green box border.
wait_for_pixel "$(px 24)" "$(py 30)" 00FF00
[ -f "$E2E_GAME_DIR/vandrel.cfg" ] || e2e_fail "no vandrel.cfg written at the first start"
expect_cfg 0 2 "0c 00"
expect_cfg 128 2 "03 00"
expect_cfg 2560 4 "1f 00 00 00"

# "Start MultiPlayer Game", then "2 Player Game": the prompt with its teal frame.
click_menu_item 2
click_menu_item 1
wait_for_pixel 175 280 008080

# Space: the countdown, then the round; the prompt leaves when the round starts.
key space
wait_for_pixel_not 175 280 008080
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status")
e2e_log "resident memory during play: ${rss_kb} kB"
# Nobody steers: both riders meet a pad, and two seconds later the prompt is back.
wait_for_pixel 175 280 008080
# Player 1's green trail and player 2's light red one lie on the arena.
expect_pixel 305 582 00FF00 "player 1 trail"
expect_pixel 305 49 FF8080 "player 2 trail"

# Esc: back to the start menu.
key Escape
wait_for_pixel "$(px 24)" "$(py 30)" 00FF00

# "Config Game Options", then "Config A.I. and Speed Options": the speed bar's thumb at 12.
click_menu_item 3
click_menu_item 2
wait_for_pixel "$(px 150)" "$(f8y 52)" 008000
# Two steps to the faster end, then "Save Config".
click "$(px 93)" "$(f8y 52)"
click "$(px 93)" "$(f8y 52)"
click "$(px 224)" "$(f8y 224)"
e2e_poll "the speed saved" cfg_is 0 2 "0a 00"
expect_cfg 128 2 "03 00"
expect_cfg 256 1 "00"

# "Back to Config", "Config Control Options", "Player 2 Keys": the key panel's silver boxes.
click "$(px 88)" "$(f8y 224)"
click_menu_item 1
click "$(px 224)" "$(py 40)"
wait_for_pixel "$(px 90)" "$(py 90)" C0C0C0
# "Down", then hold left Shift until its name fills the slot's key box.
click "$(px 52)" "$(py 96)"
shot
names_before=$(count_colour "$(px 89)" "$(py 89)" 63 15 000000)
key_down Shift_L
e2e_poll "the captured key's name" eval \
  'shot && [ "$(count_colour "$(px 89)" "$(py 89)" 63 15 000000)" -gt "$((names_before + 30))" ]'
key_up Shift_L
# "Save Config": player 2's four records, one byte each; nothing else changes.
click "$(px 224)" "$(py 160)"
e2e_poll "the keys saved" cfg_is 2560 1 "2a"
expect_cfg 2432 4 "11 00 00 00"
expect_cfg 2688 4 "1e 00 00 00"
expect_cfg 2816 4 "20 00 00 00"
expect_cfg 1152 4 "c8 00 00 00"
expect_cfg 0 2 "0a 00"
e2e_log "vandrel.cfg: $(cfg_bytes 0 2) | $(cfg_bytes 128 2) | $(cfg_bytes 2432 1) $(cfg_bytes 2560 1) $(cfg_bytes 2688 1) $(cfg_bytes 2816 1)"

# "Back to ConfigMenu", "Back to StartMenu", "Terminate Game": the program ends by itself.
click_menu_item 4
click_menu_item 4
wait_for_pixel "$(px 24)" "$(py 30)" 00FF00
click_menu_item 4
e2e_wait_exit 0
# (Polled: the X server may be resetting for a moment once its last client has left.)
e2e_poll "the display as it was" eval '[ "$(xdotool getdisplaygeometry)" = "$geometry_before" ]'

# Started again, the game reads the saved file and writes nothing to it; the desktop's close
# request ends it the same clean way.
cfg_before=$(stat -c '%i %Y %s' "$E2E_GAME_DIR/vandrel.cfg")$(md5sum <"$E2E_GAME_DIR/vandrel.cfg")
(cd "$E2E_GAME_DIR" && SDL_AUDIODRIVER=dummy exec ./vandrel >"$E2E_WORK/game.log" 2>&1) &
GAME_PID=$!
wait_for_pixel "$(px 24)" "$(py 30)" 00FF00
[ "$(stat -c '%i %Y %s' "$E2E_GAME_DIR/vandrel.cfg")$(md5sum <"$E2E_GAME_DIR/vandrel.cfg")" = "$cfg_before" ] ||
  e2e_fail "startup wrote to an existing vandrel.cfg"
window=$(xdotool search --name '^Vandrel$' | head -1)
[ -n "$window" ] || e2e_fail "no game window found"
close_request "$window"
e2e_wait_exit 0
# (Polled: the X server may be resetting for a moment once its last client has left.)
e2e_poll "the display as it was" eval '[ "$(xdotool getdisplaygeometry)" = "$geometry_before" ]'
e2e_log "whole program ok"
