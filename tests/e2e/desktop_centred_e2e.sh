#!/usr/bin/env bash
# On a desktop larger than the screen the game stands centred in black borders, and stays so
# when its window is resized.
export E2E_SCREEN=1024x768x24
source "$(dirname "$0")/lib.sh"
e2e_start_game "$1"

# A point of the left frame bar and one of the arena, at the screen's origin (ox, oy).
expect_centred_at() {
  local ox="$1" oy="$2"
  wait_for_pixel $((ox + 2)) $((oy + 300)) 404040
  expect_pixel $((ox + 400)) $((oy + 2)) 404040 "top bar"
  expect_pixel $((ox + 15)) $((oy + 578)) 00FF00 "player 1 pad"
  expect_pixel $((ox - 3)) $((oy + 300)) 000000 "left border"
  expect_pixel $((ox + 400)) $((oy - 3)) 000000 "top border"
}

expect_centred_at 112 84
window=$(xdotool search --name '^Vandrel$' | head -1)
[ -n "$window" ] || e2e_fail "no game window"
xdotool windowsize "$window" 900 700
expect_centred_at 50 50
# What stood at the old place is gone: the arena's inside and the border there are black now.
expect_pixel $((112 + 2)) $((84 + 300)) 000000 "old frame bar place"
e2e_log "centred at 1024 x 768 and again at 900 x 700"
