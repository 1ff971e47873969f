#!/usr/bin/env bash
# Installs what Vandrel needs, from Debian's packages only.
#   install-deps.sh           everything: building, playing, testing, packaging, benchmarks
#   install-deps.sh play      building and playing the desktop game
#   install-deps.sh play-web  building and serving the browser edition
# Only the full set reaches for npm (the browser tests' automation library) and clang's fuzzer
# runtime: playing never waits on a package registry beyond Debian's.
# Sourced, it only defines its functions (for trying them on sample apt output).
set -euo pipefail

# The build-time tools of both editions: the sound synthesiser, the font baker, the icon writer;
# and Boost's Asio and Beast for the online rooms' relay, which also serves the browser edition.
TOOL_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libfreetype-dev libharfbuzz-dev
  fonts-liberation2 fonts-comic-neue
  libboost-dev
)
# The desktop game. The build configures its tests and benchmarks too, so their libraries come.
DESKTOP_PACKAGES=(
  libsdl2-dev libsdl2-mixer-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
)
# The browser edition (Debian's Emscripten runs its optimizer with Debian's node modules).
BROWSER_PACKAGES=(emscripten node-acorn)
# Testing, packaging and measuring.
TEST_PACKAGES=(
  libsdl2-ttf-dev
  xvfb xdotool wmctrl imagemagick librsvg2-bin x11-utils openbox valgrind
  clang ccache chromium
  desktop-file-utils appstream lintian dpkg-dev file fakeroot man-db
  haproxy openssl libssl-dev
)

# The Debian packages a purpose needs: play, play-web or all.
packages_for() {
  case "$1" in
    play) echo "${TOOL_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" ;;
    play-web) echo "${TOOL_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" ;;
    all) echo "${TOOL_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" \
      "${TEST_PACKAGES[@]}" ;;
    *) return 1 ;;
  esac
}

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
  local purpose="${1:-all}" sudo="" updated=false missing=() wanted p major runtime
  wanted=$(packages_for "$purpose") ||
    { echo "install-deps: unknown purpose '$purpose' (play, play-web or nothing for all)" >&2; return 2; }
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  apt_update() {
    $updated || $sudo apt-get update -qq
    updated=true
  }
  apt_install() {
    echo "Installing: $*"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@"
  }

  for p in $wanted; do
    is_installed "$p" || missing+=("$p")
  done
  # Node's package manager drives the browser tests; a Node that brings its own counts.
  [ "$purpose" != all ] || command -v npm >/dev/null || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    apt_update
    apt_install "${missing[@]}"
  fi
  [ "$purpose" = all ] || return 0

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

if [ "${BASH_SOURCE[0]}" = "$0" ]; then main "$@"; fi
