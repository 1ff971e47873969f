#!/usr/bin/env bash
# Configures and builds the game, its sounds, tests and benchmarks in build/ (or $1); further
# arguments go to CMake. BUILD_TARGETS, when set, builds only those targets. Where ccache is
# installed every build goes through it, with paths taken relative to the source, so the build
# folders of one clone (and other clones) share their objects.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  # Objects with debug information are shared between build folders too (their debug paths
  # then name the folder that built them first).
  export CCACHE_NOHASHDIR=true
  # Precompiled headers are cacheable only when ccache may ignore their time stamps.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
# shellcheck disable=SC2086  # a list of target names
ninja -C "$dir" ${BUILD_TARGETS:-}
