#!/usr/bin/env bash
# The relay under load (bench/relay_load): rooms of four machines on loopback, each rider turning
# five times a second with the protocol's heartbeats, at each load step clean and with 10 % more
# connections that abuse it (floods, oversized frames, garbage, upgrades never finished, readers
# that never read). The relay runs on one core, the load on the other. One table, with the load
# average before and after it (figures taken on a busy machine do not compare), is printed and
# added to docs/benchmarks.md under "relay".
#   bench-relay.sh [ROOMS_LIST] [SECONDS]    (default 250,500,1000,1500,2000 and 20)
# BENCH_DOC names another page to add it to; BENCH_NO_RECORD=1 only prints it.
set -euo pipefail
cd "$(dirname "$0")/.."
rooms="${1:-250,500,1000,1500,2000}"
seconds="${2:-20}"
[[ "$rooms" =~ ^[0-9]+(,[0-9]+)*$ ]] || { echo "usage: bench-relay.sh [ROOMS,ROOMS,...] [SECONDS]" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: bench-relay.sh [ROOMS,ROOMS,...] [SECONDS]" >&2; exit 2; }
if [ "$(getconf _NPROCESSORS_ONLN)" -lt 2 ]; then
  echo "bench-relay.sh: the relay and the load want a core each; this machine has one" >&2
  exit 1
fi
BUILD_TARGETS="vandrel-relay relay_load" nice -n 10 scripts/build.sh build

out=$(mktemp)
trap 'rm -f "$out"' EXIT
load_average() { cut -d' ' -f1-3 /proc/loadavg; }
# Players come from many addresses: 4 rooms (16 connections, 4 creations) an address, within
# the relay's limits per address, as over the default limits of 2,000 rooms in all.
addresses=$(( ($(tr ',' '\n' <<<"$rooms" | sort -n | tail -1) + 3) / 4 ))
run() {
  build/relay_load --relay build/vandrel-relay --relay-arg --max-rooms --relay-arg 5000 \
    --relay-arg --max-connections --relay-arg 20000 --addresses "$addresses" \
    --rooms "$rooms" --seconds "$seconds" --relay-cpu 0 --load-cpu 1 "$@" 2>/dev/null || true
}
before=$(load_average)
{
  echo "Relay on core 0, load on core 1; $seconds s measured a step, 5 turns a second a rider;"
  echo "load average before: $before."
  echo
  echo "Clean:"
  echo
  run
  echo
  echo "With 10 % more connections abusing the relay (the legitimate rooms' figures):"
  echo
  run --abusive 0.1
  echo
  echo "Load average after: $(load_average)."
} | tee "$out"
[ "${BENCH_NO_RECORD:-}" = 1 ] || scripts/bench-record.sh relay "$out"
