#!/usr/bin/env bash
# The whole tour on the real binary by the keyboard alone (key events only, no pointer event at
# all): the arrows and Enter into the speed panel, where Right moves the speed bar and Enter on
# "Save Config" writes it; Esc back to the start menu; a 2-player game, whose round the arrow keys
# still steer; Esc at the prompt; and "Terminate Game" by Enter, which ends the game with 0.
source "$(dirname "$0")/lib.sh"

# The menus stand at left 171, top 199; the speed panel, taller, at top 167.
MENU_TOP=199
SPEED_TOP=167
LIT=101010  # a highlighted item's box
# A point inside the box of item k of a menu, off its label.
item_x() { echo $((171 + 26)); }
item_y() { echo $((MENU_TOP + 26 + 40 * ($1 - 1))); }
wait_for_item() { wait_for_pixel "$(item_x)" "$(item_y "$1")" "$2"; }
# Field pixels to screen pixels: the arena picture starts at (5, 35).
sx() { echo $((5 + $1)); }
sy() { echo $((35 + $1)); }
row_count() { count_colour "$(sx "$2")" "$(sy "$1")" $(($3 - $2 + 1)) 1 "$4"; }
_row_has() { shot && [ "$(row_count "$1" "$2" "$3" "$4")" -gt 0 ]; }
# The speed panel's title "Game Speed:" in yellow: its row is highlighted.
_speed_row_lit() { shot && [ "$(count_colour $((171 + 24)) $((SPEED_TOP + 16)) 265 17 FFFF00)" -gt 0 ]; }
# Record 1 of the settings file: the speed, a 2-byte integer.
_saved_speed_is() { [ "$(od -An -tu2 -N2 "$E2E_GAME_DIR/vandrel.cfg" | tr -d ' ')" = "$1" ]; }

e2e_start_game "$1"

# The start menu, nothing highlighted. Down lands on the first item, two more on the third.
wait_for_pixel $((171 + 24)) $((MENU_TOP + 30)) 00FF00
expect_pixel "$(item_x)" "$(item_y 1)" 000000 "nothing highlighted yet"
key Down
wait_for_item 1 "$LIT"
key Down
key Down
wait_for_item 3 "$LIT"
expect_pixel "$(item_x)" "$(item_y 1)" 000000 "one item highlighted"

# Enter: "Config Game Options", the options menu with nothing highlighted; on to the speed panel.
key Return
wait_for_item 3 000000
key Down
key Down
wait_for_item 2 "$LIT"
key Return
wait_for_pixel 200 $((SPEED_TOP + 2)) 404040

# The speed row: its title lights up; Right moves the bar from 12 to 13 (its thumb moves right).
key Down
e2e_poll "the speed row to light up" _speed_row_lit
key Right
wait_for_pixel $((171 + 163)) $((SPEED_TOP + 52)) 008000
# Down past the other two bars and "Back to Config" to "Save Config", and Enter saves.
for _ in 1 2 3 4; do key Down; done
wait_for_pixel $((171 + 162)) $((SPEED_TOP + 210)) "$LIT"
key Return
e2e_poll "the speed 13 in vandrel.cfg" _saved_speed_is 13

# Esc twice: the options menu (its top bar), then the start menu, its third item still lit.
key Escape
wait_for_pixel 200 $((MENU_TOP + 2)) 404040
wait_for_item 2 "$LIT"
key Escape
wait_for_item 3 "$LIT"
wait_for_item 2 000000

# Up to "Start MultiPlayer Game", Enter; Down to "2 Player Game", Enter: the prompt.
key Up
wait_for_item 2 "$LIT"
key Return
wait_for_item 2 000000
key Down
wait_for_item 1 "$LIT"
key Return
wait_for_pixel 175 280 008080

# Space: the countdown, then the round. The arrow keys still steer: Up turns player 1 up.
key space
wait_for_pixel_not 175 280 008080
wait_for_pixel "$(sx 80)" "$(sy 547)" 00FF00
key_down Up
e2e_poll "player 1 to turn up" _row_has 530 25 640 00FF00
key_up Up

# The round ends and the prompt is back; Esc goes to the start menu, which kept its highlight.
wait_for_pixel 175 280 008080
key Escape
wait_for_pixel 175 280 404040
wait_for_item 2 "$LIT"

# Down twice to "Terminate Game", Enter: the goodbye, and the game ends with 0.
key Down
key Down
wait_for_item 4 "$LIT"
key Return
e2e_wait_exit 0
e2e_log "keyboard tour ok"
