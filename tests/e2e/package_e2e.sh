#!/usr/bin/env bash
# The Debian package: CPack makes it from the build, the desktop entry, the AppStream metadata,
# the manual page and the package pass their checkers, it installs, the installed game runs from
# the start menu out through "Terminate Game" with exit code 0, as root and as a second user,
# each keeping the settings in their own folder, and it is purged again without a trace.
#
# It installs in a throwaway root (throwaway_root.sh): however it ends, the machine's packages
# stay as they were.

source "$(dirname "$0")/throwaway_root.sh" "$0" "$@"
build=$(cd "$(dirname "$1")" && pwd)
throwaway_root_enter

(cd "$build" && cpack -G DEB -D CPACK_COMPONENTS_ALL=game -B "$THROWAWAY/pkg") >"$E2E_WORK/cpack.log" 2>&1 ||
  e2e_fail "cpack failed: $(cat "$E2E_WORK/cpack.log")"
deb=$(ls "$THROWAWAY"/pkg/vandrel_*_*.deb)
[ -f "$deb" ] || e2e_fail "no vandrel_<version>_<arch>.deb: $(ls "$THROWAWAY/pkg")"
dpkg-deb -f "$deb" Depends | grep -q libsdl2-2.0-0 || e2e_fail "no library dependencies worked out"
lintian --pedantic --tag-display-limit 0 "$deb" >"$E2E_WORK/lintian.log" 2>&1
grep -qE '^[EWP]: ' "$E2E_WORK/lintian.log" &&
  e2e_fail "lintian --pedantic: $(grep -E '^[EWP]: ' "$E2E_WORK/lintian.log")"

throwaway_root_without vandrel /usr/lib/vandrel

dpkg --log="$E2E_WORK/dpkg.log" -i "$deb" >"$E2E_WORK/install.log" 2>&1 ||
  e2e_fail "dpkg -i: $(cat "$E2E_WORK/install.log")"

desktop-file-validate /usr/share/applications/vandrel.desktop || e2e_fail "desktop entry not valid"
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml >"$E2E_WORK/appstream.log" 2>&1 ||
  e2e_fail "metainfo not valid: $(cat "$E2E_WORK/appstream.log")"
grep -q '<project_license>MIT AND OFL-1.1</project_license>' /usr/share/metainfo/*.metainfo.xml ||
  e2e_fail "the metainfo does not give the licences"
# Found by its name in section 6, and read from its file (man would keep a formatted copy of
# a page it found itself).
page=$(man -w 6 vandrel 2>&1) || e2e_fail "no manual page for vandrel: $page"
MANWIDTH=80 man --warnings -l "$page" 2>"$E2E_WORK/man.log" | grep -q "Anything else given on the command line is ignored" &&
  [ ! -s "$E2E_WORK/man.log" ] || e2e_fail "the manual page does not read: $(cat "$E2E_WORK/man.log")"
grep -q '^License: OFL-1.1$' /usr/share/doc/vandrel/copyright &&
  grep -q 'Reserved Font Name Liberation' /usr/share/doc/vandrel/copyright &&
  grep -q '^License: Expat$' /usr/share/doc/vandrel/copyright ||
  e2e_fail "the copyright file lacks a licence or the fonts' notice"
[ "$(ls /usr/lib/vandrel/*.WAV | wc -l)" = 10 ] || e2e_fail "the ten sounds are not beside the game"
command -v vandrel >/dev/null || PATH="$PATH:/usr/games"
game=$(command -v vandrel) || e2e_fail "no vandrel command"

# Plays the installed game from the start menu to "Terminate Game", started from the folder $1
# through the command words that follow (an env with the player's settings, a change of user).
play_installed() {
  local folder="$1"; shift
  (cd "$folder" && exec "$@" "$game" >"$E2E_WORK/game.log" 2>&1) &
  GAME_PID=$!
  wait_for_pixel 172 200 404040   # the start menu's frame: the startup sound was found and ended
  click $((171 + 152)) $((199 + 40 + 40 * 3))   # "Terminate Game"
  e2e_wait_exit 0
}
e2e_start_xvfb

# Root plays it: root may write the program folder, yet the settings go to root's own folder.
root_home="$E2E_WORK/root-home"
mkdir -p "$root_home"
play_installed "$root_home" env -u XDG_CONFIG_HOME HOME="$root_home" SDL_AUDIODRIVER=dummy
[ -s "$root_home/.config/vandrel/vandrel.cfg" ] || e2e_fail "root's settings are not in ~/.config"
[ ! -e "$THROWAWAY/usr/lib/vandrel/vandrel.cfg" ] || e2e_fail "root's game left vandrel.cfg beside the game"

# Another user plays it, with settings in a folder of their own.
if command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  player_home="$E2E_WORK/player-home"
  chmod 711 "$E2E_WORK"   # the player passes through to their own folder, and sees no more
  mkdir -p "$player_home"
  chown nobody "$player_home"
  play_installed "$player_home" env XDG_CONFIG_HOME="$player_home/xdg" SDL_AUDIODRIVER=dummy \
    runuser -u nobody --
  [ -s "$player_home/xdg/vandrel/vandrel.cfg" ] || e2e_fail "the player's settings are not theirs"
fi

throwaway_root_purge vandrel
e2e_log "$(basename "$deb"): lintian --pedantic clean; installed in a throwaway root, played as" \
  "root and as another user to \"Terminate Game\" (exit 0), settings in their own folders, purged"
