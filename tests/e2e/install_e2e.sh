#!/usr/bin/env bash
# The game as `cmake --install` lays it out: started through its link on the PATH from another
# folder, it finds its sounds (the start menu follows the startup sound) and keeps its settings
# in its own folder, or in the user's configuration folder when it may not write there. Its
# desktop icon is a drawable SVG of the window's own icon.
source "$(dirname "$0")/lib.sh"
build=$(dirname "$1")
prefix="$E2E_WORK/prefix"
# The game alone: the relay's part of the install is its own package's (relay_package_e2e).
cmake --install "$build" --prefix "$prefix" --component game >"$E2E_WORK/install.log" 2>&1 ||
  e2e_fail "install failed: $(cat "$E2E_WORK/install.log")"

game_dir="$prefix/lib/vandrel"
[ -L "$prefix/bin/vandrel" ] || e2e_fail "no link bin/vandrel"
[ "$(ls "$game_dir"/*.WAV | wc -l)" = 10 ] || e2e_fail "the ten sounds are not beside the game"
grep -q '^Exec=vandrel$' "$prefix/share/applications/vandrel.desktop" || e2e_fail "no desktop entry"
[ -f "$prefix/share/icons/hicolor/scalable/apps/vandrel.svg" ] || e2e_fail "no icon"

chmod a-w "$game_dir"
e2e_start_xvfb
mkdir -p "$E2E_WORK/elsewhere"
(cd "$E2E_WORK/elsewhere" && XDG_CONFIG_HOME="$E2E_WORK/xdg" SDL_AUDIODRIVER=dummy \
  exec "$prefix/bin/vandrel" >"$E2E_WORK/game.log" 2>&1) &
GAME_PID=$!
wait_for_pixel 172 200 404040   # the start menu's frame: the startup sound was found and ended

# The desktop entry's icon is the window's own picture: the installed SVG, drawn at the size of
# the window's icon, differs from it only where the crash ring is smoothed.
window=$(xdotool search --pid "$GAME_PID" | head -1)
xprop -id "$window" -f _NET_WM_ICON 32c ' = $0+' _NET_WM_ICON | awk -F' = ' '{
  n = split($2, v, ", ")
  if (n < 3 || n < 2 + v[1] * v[2]) exit 1
  printf "P3 %d %d 255\n", v[1], v[2]
  for (i = 3; i <= 2 + v[1] * v[2]; i++)
    printf "%d %d %d\n", int(v[i] / 65536) % 256, int(v[i] / 256) % 256, v[i] % 256
}' >"$E2E_WORK/window_icon.ppm" || e2e_fail "the game's window has no icon"
size=$(identify -format '%wx%h' "$E2E_WORK/window_icon.ppm")
rsvg-convert -w "${size%x*}" -h "${size#*x}" -b black \
  "$prefix/share/icons/hicolor/scalable/apps/vandrel.svg" -o "$E2E_WORK/svg_icon.png" ||
  e2e_fail "the installed icon is no SVG that can be drawn"
rmse=$(compare -metric RMSE "$E2E_WORK/window_icon.ppm" "$E2E_WORK/svg_icon.png" null: 2>&1 |
  sed -n 's/.*(\(.*\)).*/\1/p')
awk -v d="$rmse" 'BEGIN { exit !(d != "" && d < 0.07) }' ||
  e2e_fail "the installed icon differs from the window's (RMSE ${rmse:-unknown}, at most 0.07)"
e2e_log "the installed icon draws as the window's icon (RMSE $rmse)"

if [ "$(id -u)" = 0 ]; then
  expected="$game_dir/vandrel.cfg"          # permission bits do not stop root
else
  expected="$E2E_WORK/xdg/vandrel/vandrel.cfg"
fi
e2e_poll "the settings file at $expected" test -s "$expected"
[ "$(stat -c %s "$expected")" = 5380 ] || e2e_fail "settings file is $(stat -c %s "$expected") bytes"
chmod u+w "$game_dir"
e2e_log "installed game runs from $prefix; settings in $expected"
