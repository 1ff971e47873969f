#!/usr/bin/env bash
# The Debian package: CPack makes it from the build, the desktop entry, the AppStream metadata,
# the manual page and the package pass their checkers, it installs, the installed game runs from
# the start menu out through "Terminate Game" with exit code 0, as root and as a second user,
# each keeping the settings in their own folder, and it is purged again without a trace.
#
# It installs with the machine's own dpkg against a copy of the machine's own package database,
# in a throwaway root: in a mount namespace of its own, /usr, /var and /etc are overlays whose
# changes live in a tmpfs of that namespace, and the database's copy lies in that tmpfs too.
# However the test ends, killed included, the changes go with the namespace and the machine's
# packages stay as they were. What the test made is read from the overlays' upper layers, so an
# install on the machine itself meanwhile cannot pass for, or spoil, the test's own.

if [ -z "${VANDREL_THROWAWAY_ROOT:-}" ]; then
  sudo=()
  if [ "$(id -u)" != 0 ]; then
    sudo -n true 2>/dev/null || { echo "e2e: SKIP: installing a package needs root or sudo" >&2; exit 77; }
    sudo=(sudo -n)
  fi
  "${sudo[@]}" unshare --mount true 2>/dev/null ||
    { echo "e2e: SKIP: no mount namespace of its own can be made here" >&2; exit 77; }
  exec "${sudo[@]}" env VANDREL_THROWAWAY_ROOT=1 unshare --mount --propagation private \
    bash "$0" "$@"
fi

source "$(dirname "$0")/lib.sh"
build=$(cd "$(dirname "$1")" && pwd)

throwaway="$E2E_WORK/throwaway"
mkdir -p "$throwaway"
mount -t tmpfs -o mode=0755 vandrel-throwaway "$throwaway" || e2e_fail "cannot mount a tmpfs"
# Unmounted before the work folder is removed, so the removal never reaches into it.
trap 'umount -l "$throwaway"; e2e_cleanup' EXIT

# The package database is copied while the machine's dpkg and apt hold none of their locks (other
# installs may run at any moment) and has no half-done changes; its status must not change while
# the copy is made. An overlay would not do: dpkg rewrites these files in place of each other,
# and an overlay's lower layer must not change under it.
dpkg_busy() {
  local lock inode
  for lock in /var/lib/dpkg/lock /var/lib/dpkg/lock-frontend; do
    [ -e "$lock" ] || continue
    inode=$(stat -c %i "$lock")
    grep -q ":$inode " /proc/locks && return 0
  done
  return 1
}
_copy_package_database() {
  local status
  dpkg_busy && return 1
  status=$(stat -c %y.%s /var/lib/dpkg/status)
  rm -rf "$throwaway/dpkg"
  cp -a /var/lib/dpkg "$throwaway/dpkg" &&
    ! dpkg_busy && [ "$(stat -c %y.%s /var/lib/dpkg/status)" = "$status" ] &&
    [ -z "$(ls -A "$throwaway/dpkg/updates")" ]
}
E2E_TIMEOUT=120 e2e_poll "the machine's dpkg to rest, for a copy of its database" \
  _copy_package_database

for tree in usr var etc; do
  mkdir -p "$throwaway/$tree" "$throwaway/$tree.work"
  if ! mount -t overlay overlay \
    -o "lowerdir=/$tree,upperdir=$throwaway/$tree,workdir=$throwaway/$tree.work" "/$tree"; then
    e2e_log "SKIP: no overlay can be mounted on /$tree here"
    exit 77
  fi
done
mount --bind "$throwaway/dpkg" /var/lib/dpkg || e2e_fail "cannot put the database's copy in place"

(cd "$build" && cpack -G DEB -B "$throwaway/pkg") >"$E2E_WORK/cpack.log" 2>&1 ||
  e2e_fail "cpack failed: $(cat "$E2E_WORK/cpack.log")"
deb=$(ls "$throwaway"/pkg/vandrel_*_*.deb)
[ -f "$deb" ] || e2e_fail "no vandrel_<version>_<arch>.deb: $(ls "$throwaway/pkg")"
dpkg-deb -f "$deb" Depends | grep -q libsdl2-2.0-0 || e2e_fail "no library dependencies worked out"
lintian --pedantic --tag-display-limit 0 "$deb" >"$E2E_WORK/lintian.log" 2>&1
grep -qE '^[EWP]: ' "$E2E_WORK/lintian.log" &&
  e2e_fail "lintian --pedantic: $(grep -E '^[EWP]: ' "$E2E_WORK/lintian.log")"

# A package left installed on the machine by an earlier run (of an older form of this test, say),
# and what it left in its folder, go first, here only: the test starts from a machine without it.
if dpkg-query -W -f='${db:Status-Status}' vandrel 2>/dev/null | grep -qv '^not-installed$'; then
  e2e_log "an installed vandrel package is purged in the throwaway root first"
  dpkg --purge vandrel >"$E2E_WORK/purge-before.log" 2>&1 ||
    e2e_fail "dpkg --purge of the old package: $(cat "$E2E_WORK/purge-before.log")"
fi
if [ -e /usr/lib/vandrel ]; then
  e2e_log "/usr/lib/vandrel, left on the machine, is removed in the throwaway root first"
  rm -rf /usr/lib/vandrel
fi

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
[ ! -e "$throwaway/usr/lib/vandrel/vandrel.cfg" ] || e2e_fail "root's game left vandrel.cfg beside the game"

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

dpkg --log="$E2E_WORK/dpkg.log" --purge vandrel >"$E2E_WORK/remove.log" 2>&1 ||
  e2e_fail "dpkg --purge: $(cat "$E2E_WORK/remove.log")"
status=$(dpkg-query -W -f='${db:Status-Status}' vandrel 2>/dev/null)
[ -z "$status" ] || [ "$status" = not-installed ] || e2e_fail "the package is $status after its purge"
# Every file the install and the games made is gone: nothing named for the game is left in
# what the throwaway root took in (but the marks by which it hides what was there before).
left=$(cd "$throwaway" && find usr var etc -name '*vandrel*' ! -type c)
[ -z "$left" ] || e2e_fail "left after the purge: $left"
e2e_log "$(basename "$deb"): lintian --pedantic clean; installed in a throwaway root, played as" \
  "root and as another user to \"Terminate Game\" (exit 0), settings in their own folders, purged"
