#!/usr/bin/env bash
# Prints HAProxy's configuration for N relays behind it (deploy/haproxy.cfg is its output for two).
#   haproxy-config.sh N [RELAY_ADDRESS...] [-- BIND CERT_PEM]
# RELAY_ADDRESS k is where relay k (started with --relay k/N) listens, HOST:PORT; by default
# 127.0.0.1:7410 + k. BIND is the address HAProxy takes for TLS (default :443) and CERT_PEM the
# certificate with its key (default /etc/haproxy/certs/vandrel.pem).
#
# A room's code names its relay by its first letter: relay k owns the letters whose place in
# ABCDEFGHJKLMNPQRSTUVWXYZ is k modulo N. So every connection of a room (/room/CODE) goes to the
# one relay that holds it, with nothing shared between relays; new rooms (/room) and the site go
# to any relay that passes its health check. Each relay is told its player's address by the PROXY
# protocol (v2) and must run with --proxy-protocol, so that its limits per address count players,
# not HAProxy; its /metrics page is for whoever watches it on its own port, not for the world.
set -euo pipefail
letters=ABCDEFGHJKLMNPQRSTUVWXYZ
n="${1:-}"
if ! [[ "$n" =~ ^[0-9]+$ ]] || [ "$n" -lt 1 ] || [ "$n" -gt 24 ]; then
  echo "haproxy-config.sh: the number of relays must be 1 to 24, not '${n}'" >&2
  exit 2
fi
shift
addresses=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do addresses+=("$1"); shift; done
[ "${1:-}" != -- ] || shift
bind="${1:-:443}"
cert="${2:-/etc/haproxy/certs/vandrel.pem}"
if [ ${#addresses[@]} -ne 0 ] && [ ${#addresses[@]} -ne "$n" ]; then
  echo "haproxy-config.sh: give all $n relay addresses or none" >&2
  exit 2
fi
address() { if [ ${#addresses[@]} -eq 0 ]; then echo "127.0.0.1:$((7410 + $1))"; else echo "${addresses[$1]}"; fi; }
owned() {
  local k=$1 i out=""
  for ((i = k; i < 24; i += n)); do out+="${letters:i:1}"; done
  echo "$out"
}

cat <<CFG
# Vandrel's online rooms behind HAProxy: $n relay(s). Written by deploy/haproxy-config.sh $n.
global
    log stdout format raw local0 info
    maxconn 50000
    # TLS as Mozilla's "intermediate" profile has it.
    ssl-default-bind-ciphersuites TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256
    ssl-default-bind-options ssl-min-ver TLSv1.2 no-tls-tickets

defaults
    mode http
    log global
    option httplog
    timeout connect 5s
    timeout client 30s
    timeout server 30s
    timeout http-request 10s
    # A room's WebSocket lives as long as the players stay; the protocol's heartbeats keep it busy.
    timeout tunnel 1h
    timeout client-fin 5s
    # A new room whose relay has just gone tries another; the balancer's check notices soon after.
    retries 2
    option redispatch

frontend vandrel
    bind $bind ssl crt $cert alpn http/1.1
    http-response set-header Strict-Transport-Security "max-age=31536000"
    http-request deny if { path_beg /metrics }
CFG
for ((k = 0; k < n; k++)); do
  echo "    use_backend relay$k if { path_reg -i ^/room/[$(owned "$k")][A-Z]{3}\$ }"
done
cat <<CFG
    # New rooms (/room) and the browser edition's files: any relay that is well.
    default_backend relays

backend relays
    balance leastconn
    option httpchk GET /healthz
    http-check expect status 200
CFG
for ((k = 0; k < n; k++)); do
  echo "    server relay$k $(address "$k") send-proxy-v2 check inter 2s fall 2 rise 2"
done
for ((k = 0; k < n; k++)); do
  cat <<CFG

# Relay $k: the rooms whose codes begin with $(owned "$k").
backend relay$k
    server relay$k $(address "$k") send-proxy-v2
CFG
done
