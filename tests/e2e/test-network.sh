# Two network namespaces joined by a veth pair, with IPv4 addresses that exist
# only inside them and IPv6 switched off, so that the only datagrams on the
# link are the ones the test sends. Sourced by the end-to-end test, after
# scripts/virtual-desktop.sh (for vd_wait_for).
#
#   net_setup NAME     makes NAME-meter (10.200.0.1) and NAME-peer (10.200.0.2)
#   net_teardown       ends the processes started in them and removes both
#   udp_listen NS ADDRESS PORT FILE   a receiver that writes what arrives to FILE
#   udp_send NS ADDRESS PORT SIZE COUNT   COUNT datagrams of SIZE payload bytes
#   counted_bytes SIZE COUNT          what the meter counts for them

NET_METER_ADDRESS=10.200.0.1
NET_PEER_ADDRESS=10.200.0.2
NET_MULTICAST_GROUP=239.77.0.1
NET_METER_NS=
NET_PEER_NS=
NET_PIDS=()

_net_quiet_namespace() {
  ip netns exec "$1" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
  ip -n "$1" link set lo up
}

net_setup() {
  NET_METER_NS="$1-meter"
  NET_PEER_NS="$1-peer"
  ip netns add "$NET_METER_NS" || return 1
  ip netns add "$NET_PEER_NS" || return 1
  _net_quiet_namespace "$NET_METER_NS" && _net_quiet_namespace "$NET_PEER_NS" || return 1
  ip link add ftmeter0 netns "$NET_METER_NS" type veth peer name ftpeer0 netns "$NET_PEER_NS" || return 1
  ip -n "$NET_METER_NS" addr add "$NET_METER_ADDRESS/24" dev ftmeter0 &&
    ip -n "$NET_PEER_NS" addr add "$NET_PEER_ADDRESS/24" dev ftpeer0 &&
    ip -n "$NET_METER_NS" link set ftmeter0 up &&
    ip -n "$NET_PEER_NS" link set ftpeer0 up &&
    # Multicast from the peer leaves through the link (a group has no route of its own).
    ip -n "$NET_PEER_NS" route add 224.0.0.0/4 dev ftpeer0
}

net_teardown() {
  local pid namespace
  for pid in "${NET_PIDS[@]}"; do
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  done
  NET_PIDS=()
  for namespace in $NET_METER_NS $NET_PEER_NS; do
    # Anything else the test started inside its own namespace goes with it.
    for pid in $(ip netns pids "$namespace" 2>/dev/null); do
      kill "$pid" 2>/dev/null
    done
    ip netns del "$namespace" 2>/dev/null
  done
  NET_METER_NS=
  NET_PEER_NS=
}

# The receiving end takes every datagram, so no "port unreachable" comes back
# to be counted.
udp_listen() {
  local namespace=$1 address=$2 port=$3 file=$4
  ip netns exec "$namespace" socat -u "UDP4-RECV:$port,bind=$address" "CREATE:$file" &
  NET_PIDS+=($!)
  vd_wait_for 5 sh -c "ip netns exec '$namespace' ss -Hlun 'sport = :$port' | grep -q ."
}

# Each datagram is written by one write(2) on a connected socket: one datagram
# of exactly SIZE payload bytes.
udp_send() {
  local namespace=$1 address=$2 port=$3 size=$4 count=$5
  ip netns exec "$namespace" bash -c '
    payload=$(printf "%*s" "$3" "")
    for ((i = 0; i < $4; i++)); do printf "%s" "$payload" >"/dev/udp/$1/$2"; done' \
    udp_send "$address" "$port" "$size" "$count"
}

# The IPv4 total length (20 header + 8 UDP + payload) plus 14 for the link header.
counted_bytes() { echo $(($2 * ($1 + 28 + 14))); }
