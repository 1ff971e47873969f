#!/usr/bin/env bash
# Adds one set of measured figures to docs/benchmarks.md (BENCH_DOC names another file): right
# under its section's marker line, so the newest set comes first and the earlier ones stay below
# it, headed with today's date and the machine (CPU model, cores, kernel).
# Usage: scripts/bench-record.sh desktop|browser|relay FIGURES_FILE
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 desktop|browser|relay FIGURES_FILE" >&2; exit 2; }
section=$1
figures=$2
doc=${BENCH_DOC:-$(cd "$(dirname "$0")/.." && pwd)/docs/benchmarks.md}
marker="<!-- $section: the newest set below -->"
[ -r "$figures" ] || { echo "bench-record: cannot read $figures" >&2; exit 1; }
grep -qxF -- "$marker" "$doc" || { echo "bench-record: $doc has no line \"$marker\"" >&2; exit 1; }

# The machine, as far as the figures depend on it.
machine() {
  local cpu vm=""
  cpu=$(sed -n 's/^model name[[:space:]]*:[[:space:]]*//p' /proc/cpuinfo | head -1)
  grep -qw hypervisor /proc/cpuinfo && vm=", virtual machine"
  echo "${cpu:-unknown CPU}, $(getconf _NPROCESSORS_ONLN) cores$vm, $(uname -sr)"
}

heading="### $(date +%Y-%m-%d): $(machine)"
new=$(mktemp)
trap 'rm -f "$new"' EXIT
awk -v marker="$marker" -v heading="$heading" -v figures="$figures" '
  { print }
  $0 == marker {
    print ""; print heading; print ""
    while ((getline line < figures) > 0) print line
    close(figures)
  }' "$doc" >"$new"
# Written in place, so the file keeps its owner and mode.
cat "$new" >"$doc"
echo "bench-record: added to $doc under \"$heading\"" >&2
