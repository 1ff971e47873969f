#!/usr/bin/env bash
# A desktop smaller than the screen shows all of it, shrunk, rather than cutting the arena off.
export E2E_SCREEN=640x480x24
source "$(dirname "$0")/lib.sh"
e2e_start_game "$1"

# The left and right frame bars, and the pads of players 1 and 4 in the bottom corners.
wait_for_pixel 1 240 404040
expect_pixel 638 240 404040 "right frame bar"
expect_pixel 17 465 00FF00 "player 1 pad"
expect_pixel 507 465 FFFF80 "player 4 pad"
e2e_log "shrunk whole into 640 x 480"
