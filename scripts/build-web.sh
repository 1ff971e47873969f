#!/usr/bin/env bash
# Builds the browser edition into build-web/site/ (or $1/site/): a folder any static web server
# can serve. The sounds and the baked fonts come from a native build of the build-time tools
# ($HOST_BUILD, default build-host), since Emscripten's output cannot run on this machine.
# Further arguments go to CMake: -DVANDREL_WEB_TEST_HOOKS=ON makes the tests' page instead of the
# one to ship (the test command and the browser benchmark build it in build-web-test).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-web}"
shift || true
host="${HOST_BUILD:-build-host}"

cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANDREL_TESTS=OFF \
  -DVANDREL_BENCH=OFF >/dev/null
ninja -j2 -C "$host" sounds baked_fonts icon

launcher=()
if command -v ccache >/dev/null; then
  # The shipped page and the tests' page share every object but the program's own.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Debian's Emscripten runs its JS optimizer on Node with Debian's own node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANDREL_TESTS=OFF \
  -DVANDREL_BENCH=OFF -DVANDREL_HOST_BUILD="$PWD/$host" "${launcher[@]}" "$@" >/dev/null
ninja -j2 -C "$dir"
echo "The page is in $dir/site/"
