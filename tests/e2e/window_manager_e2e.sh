#!/usr/bin/env bash
# Under a window manager the game asks for full screen on the desktop as it is, and the
# manager's close request ends it cleanly: wmctrl asks the manager to close the window, and the
# manager sends the game its delete message.
export E2E_SCREEN=1024x768x24
source "$(dirname "$0")/lib.sh"
e2e_start_wm
e2e_start_game "$1"

# The picture fills the 4:3 desktop, 1.28 times the screen: the left frame bar at its edge.
# The picture is sent top to bottom: the pad near its foot comes last.
wait_for_pixel 27 744 00FF00
expect_pixel 3 384 404040 "left frame bar"
expect_pixel 0 384 404040 "left frame bar at the desktop's edge"
window=$(xdotool search --name '^Vandrel$' | head -1)
[ -n "$window" ] || e2e_fail "no game window"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
  e2e_fail "the window is not full screen: $(xprop -id "$window" _NET_WM_STATE)"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
  e2e_fail "the window shows in the task bar: $(xprop -id "$window" _NET_WM_STATE)"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 1024x768 ] || e2e_fail "window is $geometry, not the desktop's 1024x768"

wmctrl -i -c "$window" || e2e_fail "the window manager took no close request"
e2e_wait_exit 0
e2e_log "full screen under a window manager; its close request ends the game with 0"
