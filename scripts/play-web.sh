#!/usr/bin/env bash
# Builds the browser edition and serves it with the relay, which also holds its online rooms;
# open the printed address in a browser. PORT chooses the port (default 8000), ADDRESS the
# address listened on (default 127.0.0.1; 0.0.0.0 lets the local network in). Ctrl+C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play-web
scripts/build-web.sh build-web
# The relay is a native program: the browser build's native tools folder builds it too.
ninja -j2 -C "${HOST_BUILD:-build-host}" vandrel-relay
address="${ADDRESS:-127.0.0.1}"
port="${PORT:-8000}"
echo "Vandrel in the browser: http://$address:$port/"
exec "${HOST_BUILD:-build-host}/vandrel-relay" --listen "$address:$port" --site build-web/site
