#!/usr/bin/env bash
# A two-player round on the real binary, then R at the prompt: the round is watched again with
# the Replay mark on the side panel, at 4x, and Esc brings the prompt back over the very same
# screen, scores and arena as before watching; watched to its end, the same again. The round
# played was kept as a replay file, and it checks out.
source "$(dirname "$0")/lib.sh"

# Panels stand at left 171, top 199; a menu's item k has its label centre here.
click_menu_item() { click $((171 + 152)) $((199 + 40 + 40 * ($1 - 1))); }
sx() { echo $((5 + $1)); }
sy() { echo $((35 + $1)); }
# Whether field row y shows RRGGBB between field x 25 and 640 (player 1's trail going up).
_row_has() { shot && [ "$(count_colour "$(sx 25)" "$(sy "$1")" 616 1 "$2")" -gt 0 ]; }
# The mark's box on the side panel, and whether its green "Replay" shows there.
MARK="656 516 139 79"
_mark_shows() { shot && [ "$(count_colour $MARK 00FF00)" -gt 0 ]; }
_mark_gone() { shot && [ "$(count_colour $MARK 00FF00)" = 0 ]; }
_prompt_back() { shot && [ "$(pixel 175 280)" = 008080 ]; }
# Pixels that differ between two screenshots (0: the same picture).
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
_mark_differs_from() {
  shot && convert "$E2E_SHOT" -crop 139x79+656+516 +repage "$E2E_WORK/mark_now.png" &&
    [ "$(differing "$E2E_WORK/mark_now.png" "$1")" != 0 ]
}

e2e_start_game "$1"

# "Start MultiPlayer Game", then "2 Player Game": the prompt with its teal frame.
wait_for_pixel $((171 + 24)) $((199 + 30)) 00FF00
click_menu_item 2
wait_for_pixel $((171 + 24)) $((199 + 30)) 00FF00
click_menu_item 1
wait_for_pixel 175 280 008080

# Player 1's score before the round.
convert "$E2E_SHOT" -crop 61x20+728+35 +repage "$E2E_WORK/score_before.png"

# Player 1 turns up halfway along the bottom; player 2 meets player 3's pad in the top-left
# corner before player 1 is up there, and player 1 scores.
key space
wait_for_pixel_not 175 280 008080
wait_for_pixel "$(sx 300)" "$(sy 547)" 00FF00
key_down Up
e2e_poll "player 1 to turn up" _row_has 530 00FF00
key_up Up
e2e_poll "the prompt after the round" _prompt_back
cp "$E2E_SHOT" "$E2E_WORK/before.png"
convert "$E2E_SHOT" -crop 61x20+728+35 +repage "$E2E_WORK/score_after.png"
[ "$(differing "$E2E_WORK/score_before.png" "$E2E_WORK/score_after.png")" != 0 ] ||
  e2e_fail "player 1 did not score"

# The round was kept, and rides again to its own hash.
e2e_poll "the round's replay file" compgen -G "$E2E_DATA/vandrel/replays/*.vrp"
replay=$(compgen -G "$E2E_DATA/vandrel/replays/*.vrp" | head -1)
"$1" --verify-replay "$replay" >"$E2E_WORK/verify.log" 2>&1 ||
  e2e_fail "the kept replay does not check out: $(cat "$E2E_WORK/verify.log")"
e2e_log "kept: $(basename "$replay"), $(stat -c %s "$replay") bytes"

# R, and at once Space: the round starts again from the pads and is paused a few steps in, so
# that however slowly the screenshots come on a busy machine the watched round cannot end under
# the checks. The prompt has left and the mark shows.
key r
key space
e2e_poll "the Replay mark" _mark_shows
[ "$(pixel 175 280)" != 008080 ] || e2e_fail "the prompt still shows while watching"
convert "$E2E_SHOT" -crop 139x79+656+516 +repage "$E2E_WORK/mark_paused.png"
cp "$E2E_SHOT" "$E2E_WORK/watching_paused.png"
# Made 4x while paused: the mark shows the new speed.
key Right
e2e_poll "the mark to show the new speed" _mark_differs_from "$E2E_WORK/mark_paused.png"
# On at 4x for a tenth of a second, and Esc while it rides (both keys in one go: a screenshot
# between them could come after the watched round's end).
xdotool key --delay 100 space Escape
e2e_poll "the prompt after Esc" _prompt_back
e2e_poll "the mark to go" _mark_gone
n=$(differing "$E2E_SHOT" "$E2E_WORK/before.png")
[ "$n" = 0 ] || e2e_fail "after Esc $n pixels differ from the screen before watching"

# Again, watched to its end at 4x: the prompt comes back by itself, the screen as it was.
key r
e2e_poll "the Replay mark" _mark_shows
# The prompt leaves at once (a probe of one pixel, quicker than the 4x round).
wait_for_pixel_not 175 280 008080
key Right
e2e_poll "the prompt after the watched round's end" _prompt_back
e2e_poll "the mark to go" _mark_gone
n=$(differing "$E2E_SHOT" "$E2E_WORK/before.png")
[ "$n" = 0 ] || e2e_fail "after the end $n pixels differ from the screen before watching"
# A watched round is not kept again.
[ "$(compgen -G "$E2E_DATA/vandrel/replays/*.vrp" | wc -l)" = 1 ] ||
  e2e_fail "watching kept another replay"

e2e_game_running || e2e_fail "the game ended: $(cat "$E2E_WORK/game.log")"
[ -n "${E2E_KEEP_SHOTS:-}" ] && cp "$E2E_WORK"/watching_paused.png "$E2E_WORK/before.png" "$E2E_KEEP_SHOTS/"
e2e_log "watched again: the screen as before, after Esc and after the end"
