#!/usr/bin/env bash
# The game window as the player first sees it: frame bars, title, side panel and the four pads.
source "$(dirname "$0")/lib.sh"
e2e_start_game "$1"

# The first frame is sent top to bottom: the bottom bar is there once it all is.
wait_for_pixel 400 597 404040

# Grey frame bars.
for p in "2 300" "797 300" "652 300" "400 32" "400 597" "700 152" "700 272" "700 392" "700 512"; do
  expect_pixel $p 404040 "frame bar"
done
# The arena begins right past the bars.
expect_pixel 5 35 000000 "arena corner"
expect_pixel 649 594 000000 "arena corner"

# The title "Vandrel" in green, centred in its line.
[ "$(count_colour 300 8 200 18 00FF00)" -gt 20 ] || e2e_fail "no green title text"
# Each player's name and score label in the player's colour.
row=0
for colour in 00FF00 FF8080 8080FF FFFF80; do
  top=$((35 + 120 * row))
  [ "$(count_colour 659 "$((top + 1))" 65 18 $colour)" -gt 15 ] || e2e_fail "name label $((row + 1)) not in $colour"
  [ "$(count_colour 729 "$((top + 1))" 59 18 $colour)" -gt 3 ] || e2e_fail "score label $((row + 1)) not in $colour"
  row=$((row + 1))
done

# Exactly the four pads on the arena (leaving out the middle, where menus may stand).
expect_pixel 15 578 00FF00 "player 1 pad corner"
expect_pixel 637 52 FF8080 "player 2 pad corner"
expect_pixel 15 45 8080FF "player 3 pad corner"
expect_pixel 637 585 FFFF80 "player 4 pad corner"
[ "$(count_colour 15 578 14 8 00FF00)" = 112 ] || e2e_fail "player 1 pad is not 14 x 8"
[ "$(count_colour 624 45 14 8 FF8080)" = 112 ] || e2e_fail "player 2 pad is not 14 x 8"
[ "$(count_colour 15 45 8 14 8080FF)" = 112 ] || e2e_fail "player 3 pad is not 8 x 14"
[ "$(count_colour 630 572 8 14 FFFF80)" = 112 ] || e2e_fail "player 4 pad is not 8 x 14"
convert "$E2E_SHOT" -fill black -draw "rectangle 150,150 500,450" "$E2E_SHOT"
[ "$(count_not_black 5 35 645 560)" = 448 ] || e2e_fail "the arena holds more than the four pads"

e2e_log "layout ok"
