#!/usr/bin/env bash
# With no window manager the game keeps the keyboard itself: after its window is unmapped and
# mapped again, or after the focus went elsewhere and the player clicks the game, Space at the
# prompt still starts the round.
source "$(dirname "$0")/lib.sh"
e2e_start_game "$1"

prompt_shown() { wait_for_pixel 175 280 008080; }
# The game asks for the keyboard on its own; a key sent before it has it would go nowhere.
_game_has_focus() { [ "$(xdotool getwindowfocus)" = "$window" ]; }
game_takes_focus() { e2e_poll "the game to take the keyboard back" _game_has_focus; }
# Space, and the countdown runs: five seconds later the prompt leaves.
space_starts_round() {
  key space
  wait_for_pixel_not 175 280 008080
}

wait_for_pixel $((171 + 24)) $((199 + 30)) 00FF00   # the start menu
click $((171 + 152)) $((199 + 40))                  # "Start SinglePlayer Game"
prompt_shown
window=$(xdotool search --name '^Vandrel$' | head -1)
[ -n "$window" ] || e2e_fail "no game window"

xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
game_takes_focus
space_starts_round
wait_for_pixel 175 280 008080                       # the rider crashed: the prompt is back
e2e_log "Space works after the window was mapped again"

root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
xdotool windowfocus "$root"
[ "$(xdotool getwindowfocus)" != "$window" ] || e2e_fail "the focus did not leave the game"
click 400 15                                        # the title: a click with nothing to do
game_takes_focus
space_starts_round
e2e_log "Space works after a click took the focus back"
