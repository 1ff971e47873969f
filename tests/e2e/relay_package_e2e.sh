#!/usr/bin/env bash
# The relay's Debian package: CPack makes it beside the game's, with the browser edition's site;
# lintian --pedantic finds nothing and systemd-analyze accepts its unit; it installs, its relay
# runs as the unit would run it (the settings file's options, an unprivileged user, no new
# privileges) on a free port, hands out the browser edition over HTTP and opens a room over
# WebSocket in which four machines play; and it is purged again without a trace. It installs in a
# throwaway root (throwaway_root.sh): however it ends, the machine's packages stay as they were.
#
# It needs the browser build's site (scripts/build-web.sh); the test command runs it once that is
# built, and elsewhere it skips without one.

source "$(dirname "$0")/throwaway_root.sh" "$0" "$@"
build=$(cd "$(dirname "$1")" && pwd)
site=$(sed -n 's/^VANDREL_SITE_DIR:PATH=//p' "$build/CMakeCache.txt")
if [ ! -f "$site/index.html" ]; then
  e2e_log "SKIP: no browser edition at ${site:-?} to package (scripts/build-web.sh)"
  exit 77
fi
[ -x "$build/relay_load" ] || e2e_fail "no relay_load in $build to open a room with"
throwaway_root_enter

(cd "$build" && cpack -G DEB -D CPACK_COMPONENTS_ALL=relay -B "$THROWAWAY/pkg") >"$E2E_WORK/cpack.log" 2>&1 ||
  e2e_fail "cpack failed: $(cat "$E2E_WORK/cpack.log")"
deb=$(ls "$THROWAWAY"/pkg/vandrel-relay_*_*.deb)
[ -f "$deb" ] || e2e_fail "no vandrel-relay_<version>_<arch>.deb: $(ls "$THROWAWAY/pkg")"
lintian --pedantic --tag-display-limit 0 "$deb" >"$E2E_WORK/lintian.log" 2>&1
grep -qE '^[EWP]: ' "$E2E_WORK/lintian.log" &&
  e2e_fail "lintian --pedantic: $(grep -E '^[EWP]: ' "$E2E_WORK/lintian.log")"

throwaway_root_without vandrel-relay /usr/share/vandrel-relay
dpkg --log="$E2E_WORK/dpkg.log" -i "$deb" >"$E2E_WORK/install.log" 2>&1 ||
  e2e_fail "dpkg -i: $(cat "$E2E_WORK/install.log")"

unit=/usr/lib/systemd/system/vandrel-relay.service
[ -f "$unit" ] || unit=/lib/systemd/system/vandrel-relay.service
systemd-analyze verify "$unit" >"$E2E_WORK/verify.log" 2>&1 ||
  e2e_fail "systemd-analyze verify: $(cat "$E2E_WORK/verify.log")"
# The check of the unit's Documentation= ran man, which keeps a formatted copy of the page: the
# test's own doing, not the package's.
rm -f /var/cache/man/cat8/vandrel-relay.8.gz
for setting in DynamicUser=yes NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes \
  PrivateTmp=yes CapabilityBoundingSet= EnvironmentFile=-/etc/default/vandrel-relay; do
  grep -qx "$setting" "$unit" || e2e_fail "the unit lacks $setting"
done
[ -f /etc/default/vandrel-relay ] || e2e_fail "no settings file in /etc/default"
page=$(man -w 8 vandrel-relay 2>&1) || e2e_fail "no manual page for vandrel-relay: $page"

# The unit's command, with the settings file's values and a free port of this test's own.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
command=$(sed -n 's/^ExecStart=//p' "$unit")
(
  set -a
  source /etc/default/vandrel-relay
  LISTEN="127.0.0.1:$port"
  set +a
  # As systemd expands them: ${LISTEN} whole, $OPTIONS split into words.
  eval "set -- $command"
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups --no-new-privs "$@"
) >"$E2E_WORK/relay.log" 2>&1 &
GAME_PID=$!   # stopped by the cleanup however the test ends
e2e_poll "the relay to listen on port $port" curl -fs "http://127.0.0.1:$port/healthz"
[ "$(stat -c %U "/proc/$GAME_PID")" = nobody ] || [ "$(ps -o user= --ppid "$GAME_PID" | head -1)" = nobody ] ||
  e2e_fail "the relay does not run as an unprivileged user"

curl -fs "http://127.0.0.1:$port/" -o "$E2E_WORK/index.html" || e2e_fail "no page at /"
grep -q "page.js" "$E2E_WORK/index.html" && cmp -s "$E2E_WORK/index.html" /usr/share/vandrel-relay/site/index.html ||
  e2e_fail "the page at / is not the browser edition installed"
type=$(curl -fs -o "$E2E_WORK/vandrel.wasm" -w '%{content_type}' "http://127.0.0.1:$port/vandrel.wasm") ||
  e2e_fail "no vandrel.wasm"
[ "$type" = application/wasm ] || e2e_fail "vandrel.wasm served as $type"
cmp -s "$E2E_WORK/vandrel.wasm" /usr/share/vandrel-relay/site/vandrel.wasm ||
  e2e_fail "vandrel.wasm served is not the one installed"

timeout 60 "$build/relay_load" --connect "127.0.0.1:$port" --rooms 1 --seconds 2 >"$E2E_WORK/room.log" 2>&1 ||
  e2e_fail "a room on the installed relay: $(cat "$E2E_WORK/room.log")"

kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
throwaway_root_purge vandrel-relay
e2e_log "$(basename "$deb"): lintian --pedantic clean, unit verified; installed in a throwaway root," \
  "the relay ran as nobody, served the site and held a room of four machines; purged"
