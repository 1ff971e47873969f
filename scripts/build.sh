#!/usr/bin/env bash
# Configures and builds the game, its sounds, tests and benchmarks in build/ (or $1); further
# arguments go to CMake. BUILD_TARGETS, when set, builds only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# shellcheck disable=SC2086  # a list of target names
ninja -C "$dir" ${BUILD_TARGETS:-}
