#!/usr/bin/env bash
# Builds the browser edition and serves it on localhost; open the printed address in a browser.
# PORT chooses the port (default 8000). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play-web
scripts/build-web.sh build-web
echo "Vandrel in the browser:"
exec node scripts/serve-web.mjs build-web/site "${PORT:-8000}"
