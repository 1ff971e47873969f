#!/usr/bin/env bash
# A single-player round on the real binary: Space starts it, a held arrow key steers the rider up
# into the top edge of the field, and the screenshots show its trail and the black circles that
# its crash ring cut through the trail.
source "$(dirname "$0")/lib.sh"

# Panels stand at left 171, top 199; the start menu's item k has its label centre here.
click_menu_item() { click $((171 + 152)) $((199 + 40 + 40 * ($1 - 1))); }
# Field pixels to screen pixels: the arena picture starts at (5, 35).
sx() { echo $((5 + $1)); }
sy() { echo $((35 + $1)); }
# How many pixels of field row y, between field x1 and x2, are exactly RRGGBB.
row_count() { count_colour "$(sx "$2")" "$(sy "$1")" $(($3 - $2 + 1)) 1 "$4"; }
_row_has() { shot && [ "$(row_count "$1" "$2" "$3" "$4")" -gt 0 ]; }

e2e_start_game "$1"

# The start menu, then "Start SinglePlayer Game": the prompt with its teal frame.
wait_for_pixel $((171 + 24)) $((199 + 30)) 00FF00
click_menu_item 1
wait_for_pixel 175 280 008080

# Space: five seconds of countdown, then the prompt leaves and the round runs.
key space
wait_for_pixel_not 175 280 008080

# Let the rider get well clear of its pad, then hold Up until it has turned.
wait_for_pixel "$(sx 80)" "$(sy 547)" 00FF00
key_down Up
e2e_poll "the rider to turn up" _row_has 530 25 640 00FF00
key_up Up

# It rides up into the top edge and crashes there; two seconds later the prompt is back.
wait_for_pixel 175 280 008080

# Where it turned: the one green pixel of field row 300.
x=$(convert "$E2E_SHOT" -crop 645x1+5+$(sy 300) +repage txt:- | awk -F'[,:]' '/#00FF00/ {print $1; exit}')
[ -n "$x" ] || e2e_fail "no vertical trail on field row 300"
e2e_log "the rider turned up at field x $x"
[ "$(row_count 300 0 644 00FF00)" = 1 ] || e2e_fail "field row 300 should cross one trail"

# The trail: along the bottom from one pixel past the pad, then up its column.
expect_pixel "$(sx 24)" "$(sy 547)" 000000 "the unpainted start pixel"
expect_pixel "$(sx 25)" "$(sy 547)" 00FF00 "trail start"
expect_pixel "$(sx $((x - 1)))" "$(sy 547)" 00FF00 "trail before the turn"
expect_pixel "$(sx $((x + 1)))" "$(sy 547)" 000000 "nothing past the turn"
for y in 540 400 200 100 30; do expect_pixel "$(sx "$x")" "$(sy $y)" 00FF00 "trail column"; done

# The crash ring grew around (x, -1), just outside the field, and left black circles of radius
# 2 to 10, 12, 14, 16, 18 and 20: they cut the column at y = r - 1. Between them, and at the
# last pixel painted (y 0), the trail stands; no white is left anywhere.
for y in 1 2 5 9 11 13 15 17 19; do expect_pixel "$(sx "$x")" "$(sy $y)" 000000 "cut by a circle"; done
for y in 0 10 12 14 16 18 20 21; do expect_pixel "$(sx "$x")" "$(sy $y)" 00FF00 "trail between circles"; done
[ "$(count_colour 5 35 645 560 FFFFFF)" = 0 ] || e2e_fail "white left on the arena"

e2e_log "round ok"
