#!/usr/bin/env bash
# Two relays behind HAProxy over TLS, on loopback, as deploy/haproxy-config.sh writes it: 200
# rooms of four machines (from 100 loopback addresses, which the relays learn by the PROXY
# protocol) all meet on one relay each, the rooms shared at least 30 % a relay (from the relays'
# /metrics); relay 0 stopped mid-round tells only its own rooms' machines that the server is gone
# while every room of relay 1 plays on, losing nothing; new rooms then go to relay 1 only.
# Every process it starts is stopped however it ends; every wait is bounded.
# Usage: cluster_test.sh VANDREL_RELAY RELAY_LOAD SOURCE_DIR
set -euo pipefail
relay=$(realpath "$1")
load=$(realpath "$2")
src=$(realpath "$3")
for tool in haproxy openssl curl python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
work=$(mktemp -d)
pids=()
stop_all() {
  local p
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop_all EXIT
# A signal ends the test through the same cleanup (waits below are interruptible).
trap 'exit 1' INT TERM
fail() {
  echo "FAIL: $*"
  local f
  for f in "$work"/*.log "$work"/*.out; do
    [ -f "$f" ] && { echo "--- $(basename "$f") (its end)"; tail -15 "$f"; }
  done
  exit 1
}
# Polls a command, every 0.2 s, for at most $1 seconds.
poll() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 5; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# A series' value on a relay's metrics page, read on its operations port (not through HAProxy).
metric() { curl -fs "http://127.0.0.1:$1/metrics" | awk -v s="$2" '$1 == s { print $2 }'; }

cd "$work"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=localhost -addext "subjectAltName=DNS:localhost" -keyout key.pem -out cert.pem 2>/dev/null
cat cert.pem key.pem >vandrel.pem

ports=("$(free_port)" "$(free_port)")
metrics_ports=("$(free_port)" "$(free_port)")
front=$(free_port)
relay_pids=()
for k in 0 1; do
  "$relay" --listen "127.0.0.1:${ports[k]}" --relay "$k/2" --proxy-protocol \
    --metrics-listen "127.0.0.1:${metrics_ports[k]}" >"relay$k.log" 2>&1 &
  pids+=($!)
  relay_pids+=($!)
done
"$src/deploy/haproxy-config.sh" 2 "127.0.0.1:${ports[0]}" "127.0.0.1:${ports[1]}" -- \
  "127.0.0.1:$front" "$work/vandrel.pem" >haproxy.cfg
# As many connections as this test needs: the production figure wants more files than a test's
# limit allows.
haproxy -db -n 4000 -f haproxy.cfg >haproxy.log 2>&1 &
pids+=($!)
tls=(--cacert cert.pem --resolve "localhost:$front:127.0.0.1")
poll 20 curl -fs "${tls[@]}" "https://localhost:$front/healthz" || fail "no /healthz through HAProxy"
status=$(curl -s -o /dev/null -w '%{http_code}' "${tls[@]}" "https://localhost:$front/metrics")
[ "$status" = 403 ] || fail "HAProxy serves the relays' /metrics to the world (status $status)"
# Straight to a relay, around HAProxy, nothing is answered.
if curl -fs --max-time 10 "http://127.0.0.1:${ports[1]}/healthz" >/dev/null 2>&1; then
  fail "a relay behind HAProxy answered a request without a PROXY header"
fi

timeout 300 "$load" --connect "127.0.0.1:$front" --tls cert.pem --addresses 100 --relays 2 \
  --rooms 200 --seconds 10 >load.out 2>load.log &
load_pid=$!
pids+=("$load_pid")
poll 150 grep -q "measuring for" load.log || fail "the 200 rooms' rounds did not get under way"

# Mid-round: every room's four machines met on one relay, each relay with 30 % of them or more.
total=0
for k in 0 1; do
  rooms[k]=$(metric "${metrics_ports[k]}" vandrel_relay_rooms)
  four=$(metric "${metrics_ports[k]}" 'vandrel_relay_rooms_by_machines{machines="4"}')
  [ "${rooms[k]}" = "$four" ] || fail "relay $k holds ${rooms[k]} rooms but $four of them with four machines"
  [ "${rooms[k]}" -ge 60 ] || fail "relay $k holds ${rooms[k]} of 200 rooms, under 30 %"
  total=$((total + four))
done
[ "$total" = 200 ] || fail "$total rooms of four machines on the relays, not 200"
grep -q "opened by 127\.0\.1\." relay1.log || fail "relay 1 did not see the players' addresses"

kill -TERM "${relay_pids[0]}"
poll 15 bash -c "! kill -0 ${relay_pids[0]}" || fail "relay 0 did not stop on SIGTERM"
load_status=0
wait "$load_pid" || load_status=$?
[ "$load_status" = 0 ] || fail "relay_load ended with status $load_status"
line0=$(grep '^relay 0:' load.out) || fail "no sum for relay 0"
line1=$(grep '^relay 1:' load.out) || fail "no sum for relay 1"
[ "$line0" = "relay 0: ${rooms[0]} rooms, ${rooms[0]} started, ${rooms[0]} told server gone ($((4 * rooms[0])) machines, 0 rooms only in part), 0 inputs lost in the rooms that played on" ] ||
  fail "relay 0's rooms were not all told, every machine, that the server was gone: $line0"
[ "$line1" = "relay 1: ${rooms[1]} rooms, ${rooms[1]} started, 0 told server gone (0 machines, 0 rooms only in part), 0 inputs lost in the rooms that played on" ] ||
  fail "relay 1's rooms did not all play on untouched: $line1"
grep -q '^rooms with no code: 0$' load.out || fail "rooms never opened"

# New rooms go only to the relay that is left, once HAProxy's check has seen relay 0 gone.
poll 30 grep -q "relays/relay0 is DOWN" haproxy.log || fail "HAProxy never marked relay 0 down"
timeout 120 "$load" --connect "127.0.0.1:$front" --tls cert.pem --addresses 100 --relays 2 \
  --rooms 20 --seconds 2 >load2.out 2>load2.log &
load_pid=$!
pids+=("$load_pid")
load_status=0
wait "$load_pid" || load_status=$?
[ "$load_status" = 0 ] || fail "new rooms after relay 0 went: relay_load ended with status $load_status"
grep -q '^relay 0: 0 rooms,' load2.out || fail "a new room went to the relay that is gone"
grep -q '^relay 1: 20 rooms, 20 started,' load2.out || fail "the 20 new rooms are not all on relay 1"
[ "$(metric "${metrics_ports[1]}" vandrel_relay_rooms_opened_total)" = $((rooms[1] + 20)) ] ||
  fail "relay 1 did not open the 20 new rooms"
echo "PASS: ${rooms[0]} and ${rooms[1]} rooms on the two relays; relay 0's told it went, relay 1's played on; 20 new rooms on relay 1"
