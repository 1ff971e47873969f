#!/usr/bin/env bash
# Builds everything that does not need SDL, in build-nosdl/ (or $1), as a machine without
# SDL's packages would: SDL's headers and pkg-config files are hidden first. Run it inside a mount
# namespace of its own (`unshare --mount scripts/build-without-sdl.sh`): the hiding lasts only as
# long as that namespace and never touches the machine's own view. The tests it builds are the
# ones the normal build runs, from the same sources: building them here proves they need no SDL.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-nosdl}"

[ "$(readlink /proc/self/ns/mnt)" != "$(readlink /proc/1/ns/mnt)" ] ||
  { echo "build-without-sdl.sh: run me under 'unshare --mount'" >&2; exit 2; }
mount --make-rprivate / 2>/dev/null || true
empty=$(mktemp -d)
for include in /usr/include/SDL2 /usr/include/*/SDL2; do
  [ -d "$include" ] && mount --bind "$empty" "$include"
done
for pc in /usr/lib/pkgconfig /usr/lib/*/pkgconfig /usr/share/pkgconfig /usr/local/lib/pkgconfig; do
  for file in "$pc"/sdl2*.pc "$pc"/SDL2*.pc; do
    [ -f "$file" ] && mount --bind /dev/null "$file"
  done
done
for cmake_dir in /usr/lib/*/cmake/SDL2*; do
  [ -d "$cmake_dir" ] && mount --bind "$empty" "$cmake_dir"
done
if pkg-config --exists sdl2 2>/dev/null || [ -e /usr/include/SDL2/SDL.h ]; then
  echo "build-without-sdl.sh: SDL is still visible" >&2
  exit 1
fi

rm -rf "$dir"
mkdir -p "$dir"
launcher=()
if command -v ccache >/dev/null; then
  # ccache checks every header a cached object used, so a hidden SDL header still fails here.
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=true
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" | tee "$dir/configure.log"
grep -q "SDL2 not found" "$dir/configure.log" ||
  { echo "build-without-sdl.sh: CMake found SDL" >&2; exit 1; }
ninja -C "$dir"
