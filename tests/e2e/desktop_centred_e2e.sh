#!/usr/bin/env bash
# On a desktop larger than the screen the game fills it with its aspect kept, centred between
# black bars, and is fitted again when its window is resized.
export E2E_SCREEN=1024x768x24
source "$(dirname "$0")/lib.sh"
e2e_start_game "$1"

# The picture (ox, oy, width pw): a point of the left frame bar, of the top bar, player 1's pad,
# and the black just outside the picture where a bar should be.
expect_fitted_at() {
  local ox="$1" oy="$2" pw="$3"
  local ph=$((pw * 3 / 4))
  at() { echo $(( ox + ((2 * $1 + 1) * pw) / 1600 )) $(( oy + ((2 * $2 + 1) * ph) / 1200 )); }
  # The picture is sent top to bottom: the pad near its foot comes last.
  wait_for_pixel $(at 21 581) 00FF00
  expect_pixel $(at 2 300) 404040 "left bar"
  expect_pixel $(at 400 2) 404040 "top bar"
  expect_pixel $((ox + pw - 1)) $((oy + ph / 2)) 404040 "right bar at the picture's edge"
  if [ "$oy" -gt 0 ]; then
    expect_pixel $((ox + pw / 2)) $((oy - 1)) 000000 "black bar above"
    expect_pixel $((ox + pw / 2)) $((oy + ph)) 000000 "black bar below"
  fi
}

expect_fitted_at 0 0 1024
window=$(xdotool search --name '^Vandrel$' | head -1)
[ -n "$window" ] || e2e_fail "no game window"
xdotool windowsize "$window" 900 700
# 900 x 675 between bars of 12 and 13 rows.
expect_fitted_at 0 12 900
# The old picture's top bar stood in the rows that are the black bar now.
expect_pixel 450 3 000000 "old top bar's place"
e2e_log "filled 1024 x 768, then 900 x 675 at 12 in 900 x 700"
