#!/usr/bin/env bash
# Builds and prints the online impairment table (docs/online.md): two machines through the
# relay's hub over a simulated network. Arguments go to the tool (--rounds N, --quick).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TARGETS=online_table nice -n 10 scripts/build.sh build
build/online_table "$@"
