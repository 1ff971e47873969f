#!/usr/bin/env bash
# Starts N relays and HAProxy in front of them on loopback, with a self-signed certificate made
# by openssl for this run: the shape of a production cluster on one machine.
#   serve-cluster.sh N [PORT]     (PORT: HAProxy's TLS port, default 8443)
# Relay k listens on 127.0.0.1:(7410 + k) and owns the rooms whose codes its letters begin
# (deploy/haproxy-config.sh). Ctrl+C stops them all. Builds nothing: run scripts/build.sh and
# scripts/build-web.sh first (RELAY and SITE name other builds).
set -euo pipefail
cd "$(dirname "$0")/.."
n="${1:-}"
port="${2:-8443}"
relay="${RELAY:-build/vandrel-relay}"
site="${SITE:-build-web/site}"
if ! [[ "$n" =~ ^[0-9]+$ ]] || [ "$n" -lt 1 ] || [ "$n" -gt 24 ]; then
  echo "usage: serve-cluster.sh N [PORT]   (N relays, 1 to 24)" >&2
  exit 2
fi
for tool in "$relay" haproxy openssl; do
  command -v "$tool" >/dev/null || { echo "serve-cluster.sh: $tool is missing" >&2; exit 1; }
done
[ -d "$site" ] || { echo "serve-cluster.sh: no site at $site (scripts/build-web.sh)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
stop() {
  trap - EXIT INT TERM
  [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT INT TERM

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
cat "$work/cert.pem" "$work/key.pem" > "$work/vandrel.pem"

for ((k = 0; k < n; k++)); do
  "$relay" --listen "127.0.0.1:$((7410 + k))" --relay "$k/$n" --proxy-protocol --site "$site" &
  pids+=($!)
done
deploy/haproxy-config.sh "$n" -- "127.0.0.1:$port" "$work/vandrel.pem" > "$work/haproxy.cfg"
# A loopback cluster's share of connections: the configuration's production figure wants a file
# limit of 100,000.
haproxy -db -n 4000 -f "$work/haproxy.cfg" &
pids+=($!)
echo "Vandrel on $n relay(s) behind HAProxy: https://127.0.0.1:$port/ (self-signed certificate: $work/cert.pem)"
wait -n "${pids[@]}" || true
echo "serve-cluster.sh: a process of the cluster stopped; stopping the rest" >&2
