# A throwaway root for the package tests: the machine's own dpkg installs against a copy of the
# machine's own package database, in a mount namespace of its own, where /usr, /var and /etc are
# overlays whose changes live in a tmpfs of that namespace, and the database's copy lies in that
# tmpfs too. However the test ends, killed included, the changes go with the namespace and the
# machine's packages stay as they were. What the test made is read from the overlays' upper
# layers ($THROWAWAY/usr, ...), so an install on the machine itself meanwhile cannot pass for, or
# spoil, the test's own.
#
# A test sources this first of all, with its own path and arguments:
#   source "$(dirname "$0")/throwaway_root.sh" "$0" "$@"
# which starts the test again inside a namespace of its own (skipping where none can be made),
# then sources lib.sh there. The test then calls throwaway_root_enter.

if [ -z "${VANDREL_THROWAWAY_ROOT:-}" ]; then
  sudo=()
  if [ "$(id -u)" != 0 ]; then
    sudo -n true 2>/dev/null || { echo "e2e: SKIP: installing a package needs root or sudo" >&2; exit 77; }
    sudo=(sudo -n)
  fi
  "${sudo[@]}" unshare --mount true 2>/dev/null ||
    { echo "e2e: SKIP: no mount namespace of its own can be made here" >&2; exit 77; }
  exec "${sudo[@]}" env VANDREL_THROWAWAY_ROOT=1 unshare --mount --propagation private \
    bash "$@"
fi

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The package database is copied while the machine's dpkg and apt hold none of their locks (other
# installs may run at any moment) and has no half-done changes; its status must not change while
# the copy is made. An overlay would not do: dpkg rewrites these files in place of each other,
# and an overlay's lower layer must not change under it.
_dpkg_busy() {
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
  _dpkg_busy && return 1
  status=$(stat -c %y.%s /var/lib/dpkg/status)
  rm -rf "$THROWAWAY/dpkg"
  cp -a /var/lib/dpkg "$THROWAWAY/dpkg" &&
    ! _dpkg_busy && [ "$(stat -c %y.%s /var/lib/dpkg/status)" = "$status" ] &&
    [ -z "$(ls -A "$THROWAWAY/dpkg/updates")" ]
}

# Mounts the throwaway root and sets THROWAWAY to the tmpfs that holds its changes.
throwaway_root_enter() {
  THROWAWAY="$E2E_WORK/throwaway"
  mkdir -p "$THROWAWAY"
  mount -t tmpfs -o mode=0755 vandrel-throwaway "$THROWAWAY" || e2e_fail "cannot mount a tmpfs"
  # Unmounted before the work folder is removed, so the removal never reaches into it.
  trap 'umount -l "$THROWAWAY"; e2e_cleanup' EXIT
  E2E_TIMEOUT=120 e2e_poll "the machine's dpkg to rest, for a copy of its database" \
    _copy_package_database
  local tree
  for tree in usr var etc; do
    mkdir -p "$THROWAWAY/$tree" "$THROWAWAY/$tree.work"
    if ! mount -t overlay overlay \
      -o "lowerdir=/$tree,upperdir=$THROWAWAY/$tree,workdir=$THROWAWAY/$tree.work" "/$tree"; then
      e2e_log "SKIP: no overlay can be mounted on /$tree here"
      exit 77
    fi
  done
  mount --bind "$THROWAWAY/dpkg" /var/lib/dpkg || e2e_fail "cannot put the database's copy in place"
}

# A package of this name left installed by an earlier run (of an older form of a test, say), and
# its folder $2 if left behind, go first, here only: the test starts from a machine without it.
throwaway_root_without() {
  local package="$1" folder="$2"
  if dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$'; then
    e2e_log "an installed $package package is purged in the throwaway root first"
    dpkg --purge "$package" >"$E2E_WORK/purge-before.log" 2>&1 ||
      e2e_fail "dpkg --purge of the old package: $(cat "$E2E_WORK/purge-before.log")"
  fi
  if [ -e "$folder" ]; then
    e2e_log "$folder, left on the machine, is removed in the throwaway root first"
    rm -rf "$folder"
  fi
}

# Purges the package and checks that nothing named for it is left in what the throwaway root
# took in (but the marks by which the overlays hide what was there before).
throwaway_root_purge() {
  local package="$1" status left
  dpkg --log="$E2E_WORK/dpkg.log" --purge "$package" >"$E2E_WORK/remove.log" 2>&1 ||
    e2e_fail "dpkg --purge: $(cat "$E2E_WORK/remove.log")"
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)
  [ -z "$status" ] || [ "$status" = not-installed ] || e2e_fail "the package is $status after its purge"
  left=$(cd "$THROWAWAY" && find usr var etc -name "*$package*" ! -type c)
  [ -z "$left" ] || e2e_fail "left after the purge: $left"
}
