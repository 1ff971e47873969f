#!/usr/bin/env bash
# The Debian package: CPack makes it from the build, the desktop entry, the AppStream metadata
# and the package pass their checkers, it installs, the installed game runs from the start menu
# out through "Terminate Game" with exit code 0 (as a second user, where root installed it),
# and it is removed again without a trace.
source "$(dirname "$0")/lib.sh"
build=$(cd "$(dirname "$1")" && pwd)

SUDO=""
if [ "$(id -u)" != 0 ]; then
  sudo -n true 2>/dev/null || { e2e_log "SKIP: installing a package needs root or sudo"; exit 77; }
  SUDO="sudo -n"
fi
dpkg-query -W -f='${Status}' vandrel 2>/dev/null | grep -q "install ok installed" &&
  e2e_fail "a vandrel package is installed already; not touching it"

(cd "$build" && cpack -G DEB -B "$E2E_WORK/pkg") >"$E2E_WORK/cpack.log" 2>&1 ||
  e2e_fail "cpack failed: $(cat "$E2E_WORK/cpack.log")"
deb=$(ls "$E2E_WORK"/pkg/vandrel_*_*.deb)
[ -f "$deb" ] || e2e_fail "no vandrel_<version>_<arch>.deb: $(ls "$E2E_WORK/pkg")"
dpkg-deb -f "$deb" Depends | grep -q libsdl2-2.0-0 || e2e_fail "no library dependencies worked out"
lintian --no-tag-display-limit "$deb" >"$E2E_WORK/lintian.log" 2>&1
grep -q '^E: ' "$E2E_WORK/lintian.log" && e2e_fail "lintian: $(grep '^E: ' "$E2E_WORK/lintian.log")"

removed=0
remove_package() {
  [ "$removed" = 1 ] && return
  removed=1
  $SUDO dpkg -r vandrel >"$E2E_WORK/remove.log" 2>&1
}
trap 'remove_package; e2e_cleanup' EXIT
$SUDO dpkg -i "$deb" >"$E2E_WORK/install.log" 2>&1 || e2e_fail "dpkg -i: $(cat "$E2E_WORK/install.log")"

desktop-file-validate /usr/share/applications/vandrel.desktop || e2e_fail "desktop entry not valid"
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml >"$E2E_WORK/appstream.log" 2>&1 ||
  e2e_fail "metainfo not valid: $(cat "$E2E_WORK/appstream.log")"
[ "$(ls /usr/lib/vandrel/*.WAV | wc -l)" = 10 ] || e2e_fail "the ten sounds are not beside the game"
command -v vandrel >/dev/null || PATH="$PATH:/usr/games"
game=$(command -v vandrel) || e2e_fail "no vandrel command"

# Root installed it: another user plays it, with settings in a folder of their own.
player_home=$(mktemp -d /tmp/vandrel-player.XXXXXX)
chmod 755 "$player_home"
as_player=()
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  chown nobody "$player_home"
  as_player=(runuser -u nobody --)
fi
e2e_start_xvfb
(cd "$player_home" && XDG_CONFIG_HOME="$player_home/xdg" SDL_AUDIODRIVER=dummy \
  exec "${as_player[@]}" env DISPLAY="$DISPLAY" "$game" >"$E2E_WORK/game.log" 2>&1) &
GAME_PID=$!
wait_for_pixel 172 200 404040   # the start menu's frame: the startup sound was found and ended
click $((171 + 152)) $((199 + 40 + 40 * 3))   # "Terminate Game"
e2e_wait_exit 0
rm -rf "$player_home"

remove_package
grep -q "Removing vandrel" "$E2E_WORK/remove.log" || e2e_fail "dpkg -r: $(cat "$E2E_WORK/remove.log")"
[ ! -e /usr/lib/vandrel ] || e2e_fail "/usr/lib/vandrel is left after removal"
[ ! -e "$game" ] || e2e_fail "$game is left after removal"
e2e_log "$(basename "$deb"): lintian $(grep -c '^W: ' "$E2E_WORK/lintian.log") warnings, no error; installed, played to \"Terminate Game\" (exit 0), removed"
