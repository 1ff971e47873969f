#!/usr/bin/env bash
# Runs the unit and integration tests under valgrind's memcheck (the soak test is left out: it
# would take hours there). Fails on any error or on memory definitely lost.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
scripts/build.sh build >/dev/null
cd build
exec valgrind --error-exitcode=9 --leak-check=full --errors-for-leak-kinds=definite \
  --suppressions="$PWD/../tests/sanitizer/valgrind.supp" \
  ./vandrel_tests --gtest_filter='-*Soak*'
