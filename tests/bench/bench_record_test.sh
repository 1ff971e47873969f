#!/usr/bin/env bash
# scripts/bench-record.sh on a copy of a small benchmarks page: a new set lands right under its
# own section's marker, headed with today's date and this machine, above the sets before it;
# everything else stays; a page without the marker is left alone and the script fails.
# Usage: bench_record_test.sh SOURCE_DIR
set -euo pipefail
record="$1/scripts/bench-record.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- the page:"; cat "$work/page.md"; exit 1; }

cat >"$work/page.md" <<'PAGE'
# Figures

## Desktop

<!-- desktop: the newest set below -->

### Measured before: the old machine

| what | measured |
|---|---|
| old | 1 |

## Browser

<!-- browser: the newest set below -->

### Measured before: the old machine

| old browser | 2 |
PAGE
cp "$work/page.md" "$work/before.md"
printf '| what | measured |\n|---|---|\n| new | 3 |\n' >"$work/figures.md"

BENCH_DOC="$work/page.md" "$record" desktop "$work/figures.md" 2>/dev/null

cpu=$(sed -n 's/^model name[[:space:]]*:[[:space:]]*//p' /proc/cpuinfo | head -1)
heading="### $(date +%Y-%m-%d): ${cpu:-unknown CPU}, $(getconf _NPROCESSORS_ONLN) cores"
grep -qF -- "$heading" "$work/page.md" || fail "no heading starting \"$heading\""
grep -qF -- "$(uname -sr)" "$work/page.md" || fail "the kernel is not named"
# The new set sits between the marker and the old set, the browser section untouched.
expected_top=$(printf '%s\n' "<!-- desktop: the newest set below -->" "" "HEADING" "" \
  "| what | measured |" "|---|---|" "| new | 3 |" "" "### Measured before: the old machine")
actual_top=$(sed -n '/^<!-- desktop:/,/^### Measured before/p' "$work/page.md" | sed 's/^### 20.*/HEADING/')
[ "$actual_top" = "$expected_top" ] || fail "the desktop section reads:
$actual_top"
diff <(sed -n '/^## Browser/,$p' "$work/before.md") <(sed -n '/^## Browser/,$p' "$work/page.md") ||
  fail "the browser section changed"
[ "$(grep -c '^| old | 1 |$' "$work/page.md")" = 1 ] || fail "the old desktop set is gone"

# The browser's set goes to its own section.
BENCH_DOC="$work/page.md" "$record" browser "$work/figures.md" 2>/dev/null
[ "$(sed -n '/^## Browser/,$p' "$work/page.md" | grep -c '^| new | 3 |$')" = 1 ] ||
  fail "the browser set is not in its section"

# No marker: nothing written, a failure.
cp "$work/page.md" "$work/kept.md"
if BENCH_DOC="$work/page.md" "$record" relay "$work/figures.md" 2>/dev/null; then
  fail "a section without its marker was accepted"
fi
cmp -s "$work/page.md" "$work/kept.md" || fail "a failed record changed the page"
echo "bench-record adds each set under its own marker, newest first"
