#!/usr/bin/env bash
# A page and a desktop game in one room, on the real programs: vandrel-relay on loopback serving
# the tests' page, the desktop game under Xvfb hosting (--host), and the page in headless
# Chromium joining by its link (?room=CODE, tests/e2e/tools/page_in_room.mjs). Space on both, a
# turn on each (xdotool keys to the desktop, the browser's keys to the page); at the round's end
# both told the relay the same last step and final hash: the desktop on stderr, the page through
# its test hooks. Neither is compared with any value but the other's.
#
# It needs the browser build of the tests' page (build-web-test/site beside the source, or
# VANDREL_SITE) and the browser tests' playwright-core; the test command runs it once that is
# built, and elsewhere it skips without them.
source "$(dirname "$0")/lib.sh"

src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$(dirname "$1")" && pwd)
relay="$build/vandrel-relay"
site="${VANDREL_SITE:-$src/build-web-test/site}"
[ -x "$relay" ] || { e2e_log "SKIP: no vandrel-relay in $build"; exit 77; }
[ -f "$site/index.html" ] || { e2e_log "SKIP: no tests' page at $site (scripts/build-web.sh)"; exit 77; }
[ -d "$src/tests/web/node_modules/playwright-core" ] ||
  { e2e_log "SKIP: no playwright-core in tests/web (npm ci there)"; exit 77; }
command -v node >/dev/null || { e2e_log "SKIP: no node"; exit 77; }

# Field pixels to screen pixels: the arena picture starts at (5, 35), 645 x 560.
sx() { echo $((5 + $1)); }
sy() { echo $((35 + $1)); }
# The prompt's teal frame.
PROMPT=(175 280 008080)

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$relay" --listen "127.0.0.1:$port" --site "$site" >"$E2E_WORK/relay.log" 2>&1 &
E2E_OTHER_PIDS+=("$!")
e2e_poll "the relay to listen" curl -fs "http://127.0.0.1:$port/healthz"

# The desktop game hosts on the relay.
e2e_start_game "$1" --host "127.0.0.1:$port"
_room_opened() { grep -oE 'room [A-Z]{4} opened' "$E2E_WORK/relay.log"; }
e2e_poll "the desktop's room on the relay" _room_opened
code=$(_room_opened | head -1 | cut -d' ' -f2)
e2e_log "room $code"

# The page joins by the link a host's page would hand out.
report="$E2E_WORK/page.report"
: >"$report"
node "$src/tests/e2e/tools/page_in_room.mjs" "http://127.0.0.1:$port/?room=$code" \
  "$E2E_WORK/chromium" "$report" >"$E2E_WORK/page.log" 2>&1 &
E2E_OTHER_PIDS+=("$!")
_page_says() {
  grep -q '^failed' "$report" && e2e_fail "the page: $(grep '^failed' "$report")"
  grep -qE "^$1" "$report"
}
E2E_TIMEOUT=90 e2e_poll "the page in the room" _page_says joined

# Space on the desktop; the page says ready itself. The host is player 1 (green, along the
# bottom, heading right) on its arrow keys; it turns up once its rider is on its way.
E2E_TIMEOUT=60 wait_for_pixel "${PROMPT[@]}"
key space
E2E_TIMEOUT=60 e2e_poll "the page's round under way" _page_says running
E2E_TIMEOUT=60 wait_for_pixel_not "${PROMPT[@]}"
wait_for_pixel "$(sx 120)" "$(sy 547)" 00FF00
key_down Up
_turned() { shot && [ "$(count_colour "$(sx 0)" "$(sy 530)" 645 1 00FF00)" -gt 0 ]; }
e2e_poll "the desktop's rider to turn up" _turned
key_up Up
E2E_TIMEOUT=60 e2e_poll "the page's rider to turn" _page_says turned

# Both ends, as each machine told the relay.
_desktop_over() { grep -oE 'round over at step [0-9]+, final hash [0-9a-f]{16}' "$E2E_WORK/game.log"; }
E2E_TIMEOUT=120 e2e_poll "the desktop's round to end" _desktop_over
E2E_TIMEOUT=120 e2e_poll "the page's round to end" _page_says over
read -r desktop_step desktop_hash < <(_desktop_over | tail -1 | sed -E 's/round over at step ([0-9]+), final hash (.*)/\1 \2/')
read -r _ page_step page_hash < <(grep '^over ' "$report" | tail -1)
e2e_log "desktop: step $desktop_step, hash $desktop_hash; page: step $page_step, hash $page_hash"
[ "$desktop_step" = "$page_step" ] || e2e_fail "the round ended at step $desktop_step on the desktop, $page_step in the page"
[ "$desktop_hash" = "$page_hash" ] || e2e_fail "the final arenas differ: $desktop_hash on the desktop, $page_hash in the page"
grep -q 'out of step' "$E2E_WORK/relay.log" "$E2E_WORK/game.log" "$report" &&
  e2e_fail "a machine was out of step: $(grep -h 'out of step' "$E2E_WORK/relay.log" "$E2E_WORK/game.log" "$report")"
e2e_log "the page and the desktop game ended the round the same"
