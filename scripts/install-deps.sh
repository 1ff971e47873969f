#!/usr/bin/env bash
# Installs what building, playing and testing Vandrel needs, from Debian's packages only.
# Sourced, it only defines its functions (for trying them on sample apt output).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev
  libfreetype-dev libharfbuzz-dev
  fonts-liberation2 fonts-comic-neue
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  xvfb xdotool imagemagick librsvg2-bin x11-utils openbox valgrind
  clang ccache
  emscripten node-acorn chromium
  desktop-file-utils appstream lintian dpkg-dev file fakeroot
)

# The major version of the clang that the clang package brings, from its Depends field
# ("clang-14 (>= 14~)").
clang_major() {
  sed -nE 's/^(.*[ ,])?clang-([0-9]+)([ ,(].*)?$/\2/p' <<<"$1" | head -1
}

# The package that holds clang's runtime libraries (libFuzzer, the sanitizers) for clang major
# version $1, given the names of the packages that start with libclang-rt-$1 ($2, from
# `apt-cache pkgnames`): libclang-rt-N-dev where the release has it (Debian 12 on). Prints
# nothing where it has none: there clang's own libclang-common-N-dev holds them.
clang_runtime_package() {
  if grep -qx "libclang-rt-$1-dev" <<<"$2"; then echo "libclang-rt-$1-dev"; fi
}

# Whether clang major version $1 finds its libFuzzer, whichever package brought it.
has_fuzzer_runtime() {
  compgen -G "/usr/lib/llvm-$1/lib/clang/*/lib/*/libclang_rt.fuzzer*.a" >/dev/null
}

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

main() {
  local sudo="" updated=false missing=() p major runtime
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  apt_update() {
    $updated || $sudo apt-get update -qq
    updated=true
  }
  apt_install() {
    echo "Installing: $*"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@"
  }

  for p in "${PACKAGES[@]}"; do
    is_installed "$p" || missing+=("$p")
  done
  # Node's package manager drives the browser tests; a Node that brings its own counts.
  command -v npm >/dev/null || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    apt_update
    apt_install "${missing[@]}"
  fi

  # The browser tests' automation library, from npm at the version the lock file names. It drives
  # Debian's Chromium: no browser is downloaded.
  local web_tests
  web_tests="$(dirname "${BASH_SOURCE[0]}")/../tests/web"
  if [ ! -d "$web_tests/node_modules/playwright-core" ]; then
    (cd "$web_tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi

  # Only the fuzzers need the runtime: without it they alone fail to build, so this only warns.
  major=$(clang_major "$(dpkg-query -W -f='${Depends}' clang)")
  if [ -z "$major" ]; then
    echo "install-deps: cannot tell which clang the clang package brings" >&2
    return 0
  fi
  has_fuzzer_runtime "$major" && return 0
  apt_update
  runtime=$(clang_runtime_package "$major" "$(apt-cache pkgnames "libclang-rt-$major")")
  if [ -z "$runtime" ]; then
    echo "install-deps: clang $major has no libFuzzer, nor this release libclang-rt-$major-dev" >&2
    return 0
  fi
  apt_install "$runtime"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then main; fi
