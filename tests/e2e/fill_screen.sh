# The body of the fill-the-screen tests: source it after setting E2E_SCREEN to a 16:9 desktop,
# with the game binary as $1. The 800 x 600 picture fills the desktop's height with its aspect
# kept, black bars left and right; a one-pixel trail comes out even along its length; a click
# lands on the menu item under the pointer.
source "$(dirname "$0")/lib.sh"

size=${E2E_SCREEN%x*}
W=${size%x*}
H=${size#*x}
PW=$(( (H * 800 + 300) / 600 ))   # the picture's width, the full height's 4:3
PX=$(( (W - PW) / 2 ))
# The window pixel at the centre of screen pixel x (or row y).
wx() { echo $(( PX + ((2 * $1 + 1) * PW) / 1600 )); }
wy() { echo $(( ((2 * $1 + 1) * H) / 1200 )); }

e2e_start_game "$1"
# The picture is sent top to bottom: its last row is there once it all is.
wait_for_pixel "$(wx 400)" $((H - 1)) 404040

# From the desktop's first row to its last, and exactly 4:3 wide between black bars.
expect_pixel "$(wx 400)" 0 404040 "top bar in the first row"
expect_pixel "$(wx 400)" $((H - 1)) 404040 "bottom bar in the last row"
expect_pixel "$PX" $((H / 2)) 404040 "left bar at the picture's edge"
expect_pixel $((PX - 1)) $((H / 2)) 000000 "black bar left of the picture"
expect_pixel $((PX + PW - 1)) $((H / 2)) 404040 "right bar at the picture's edge"
expect_pixel $((PX + PW)) $((H / 2)) 000000 "black bar right of the picture"
expect_pixel "$(wx 21)" "$(wy 581)" 00FF00 "player 1 pad"

# A click near the corner of "Start SinglePlayer Game" (screen 203..443 x 231..247) hits it:
# the prompt's teal frame comes.
wait_for_pixel "$(wx 195)" "$(wy 229)" 00FF00
click "$(wx 206)" "$(wy 245)"
wait_for_pixel "$(wx 175)" "$(wy 280)" 008080

# Space: after the countdown the rider leaves its pad to the right along screen row 582.
key space
wait_for_pixel_not "$(wx 175)" "$(wy 280)" 008080
wait_for_pixel "$(wx 85)" "$(wy 582)" 00FF00
# Every window column across the trail shows the same pixels, with a solid core.
top=$(( $(wy 582) - 4 ))
column() { convert "$E2E_SHOT" -crop "1x9+$1+$top" +repage txt:- | awk 'NR > 1 {print $3}' | tr '\n' ' '; }
first=$(column "$(wx 32)")
case "$first" in *"#00FF00"*) ;; *) e2e_fail "no solid trail pixel across the trail: $first" ;; esac
for x in 33 40 47 51 58 66 70 77; do
  got=$(column "$(wx $x)")
  [ "$got" = "$first" ] || e2e_fail "trail uneven at screen x $x: $got, at x 32: $first"
done
e2e_log "the picture fills ${W} x ${H}: ${PW} wide at ${PX}; trail profile: $first"
