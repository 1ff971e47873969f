#!/usr/bin/env bash
# A desktop twice the screen's size shows every game pixel as a sharp 2 x 2 block.
export E2E_SCREEN=1600x1200x24
source "$(dirname "$0")/lib.sh"
e2e_start_game "$1"

wait_for_pixel 4 600 404040
expect_pixel 800 4 404040 "top bar"
# Player 1's 14 x 8 pad, doubled, with nothing blended at its edges.
[ "$(count_colour 30 1156 28 16 00FF00)" = 448 ] || e2e_fail "player 1 pad is not 28 x 16"
expect_pixel 29 1156 000000 "left of the pad"
expect_pixel 58 1156 000000 "right of the pad"
e2e_log "scaled by 2 at 1600 x 1200"
