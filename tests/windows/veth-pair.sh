# Two network namespaces of a test's own joined by a veth, sourced by the
# Windows tests that count over it (root):
#   veth_pair_start NAME   makes $here, holding 10.227.0.1 on ftwatch, and
#                          $there, sending from 10.227.0.2 on ftsend, named
#                          after NAME and the test's process; IPv6 off, each
#                          side knowing the other's link address (no ARP
#                          frame is ever sent) and a receiver for the
#                          datagrams, so that none is answered with an error
#   veth_pair_stop         ends the receiver, removes both namespaces
#   send_datagrams N       N UDP datagrams of 1000 IP bytes (20 of IP
#                          header, 8 of UDP, 972 of data) to 10.227.0.1,
#                          each a frame of 1014 bytes with the Ethernet header;
#                          returns once ftwatch has received them all (fails
#                          when it has not within 10 s)
here=
there=
_veth_sink_pid=

veth_pair_start() {
  here="ft-$1-$$-a"
  there="ft-$1-$$-b"
  ip netns add "$here"
  ip netns add "$there"
  local space
  for space in "$here" "$there"; do
    # No router solicitations, listener reports or address detection beside the test's datagrams.
    ip netns exec "$space" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
  done
  ip link add ftwatch netns "$here" type veth peer name ftsend netns "$there"
  ip -n "$here" addr add 10.227.0.1/24 dev ftwatch
  ip -n "$there" addr add 10.227.0.2/24 dev ftsend
  ip -n "$here" link set ftwatch up
  ip -n "$there" link set ftsend up
  ip -n "$here" neigh replace 10.227.0.2 lladdr "$(_veth_mac_of "$there" ftsend)" dev ftwatch nud permanent
  ip -n "$there" neigh replace 10.227.0.1 lladdr "$(_veth_mac_of "$here" ftwatch)" dev ftsend nud permanent
  ip netns exec "$here" socat -u UDP4-RECV:9000,bind=10.227.0.1 /dev/null &
  _veth_sink_pid=$!
}

_veth_mac_of() { ip -n "$1" -o link show "$2" | sed -E 's/.*link\/ether ([0-9a-f:]+).*/\1/'; }

veth_pair_stop() {
  [ -n "$_veth_sink_pid" ] && kill "$_veth_sink_pid" 2>/dev/null
  _veth_sink_pid=
  [ -n "$here" ] && ip netns del "$here" 2>/dev/null
  [ -n "$there" ] && ip netns del "$there" 2>/dev/null
  return 0
}

_veth_received() { ip netns exec "$here" cat /sys/class/net/ftwatch/statistics/rx_bytes; }

send_datagrams() {
  local expected
  expected=$(($(_veth_received) + $1 * 1014))
  ip netns exec "$there" bash -c '
    exec 3>/dev/udp/10.227.0.1/9000
    payload=$(head -c 972 /dev/zero | tr "\0" x)
    for _ in $(seq "$1"); do printf "%s" "$payload" >&3; done' _ "$1"
  for _ in $(seq 100); do
    [ "$(_veth_received)" -ge "$expected" ] && return 0
    sleep 0.1
  done
  echo "FAIL: ftwatch received $(_veth_received) bytes, not $expected"
  return 1
}
