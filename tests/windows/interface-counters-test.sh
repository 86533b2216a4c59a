#!/usr/bin/env bash
# The interface's octet counters under Wine, over a veth between two network
# namespaces of the test's own (removed again): the bytes another namespace
# sends to the watched address are counted exactly, nothing else is. The
# adapter table and the default address are read there too.
#   interface-counters-test.sh <interface_counters_probe.exe> <build folder>
set -euo pipefail

probe=$1
build=$(realpath "$2")
# shellcheck source=wine-desktop.sh
source "$(dirname "$0")/wine-desktop.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: making network namespaces needs root"
  exit 77
fi

wine_prefix_of "$build"
here="ft-ifc-$$-a"   # the probe's side, holding the watched address
there="ft-ifc-$$-b"  # the sender's
work=$(mktemp -d)
cleanup() {
  # Every step, whatever the one before did: the namespaces must go.
  set +e
  [ -n "$TALK_PID" ] && kill "$TALK_PID" 2>/dev/null || true
  [ -n "${sink_pid:-}" ] && kill "$sink_pid" 2>/dev/null || true
  ip netns exec "$here" env WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  ip netns del "$here" 2>/dev/null || true
  ip netns del "$there" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$here"
ip netns add "$there"
for space in "$here" "$there"; do
  # No router solicitations, listener reports or address detection beside the test's datagrams.
  ip netns exec "$space" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
done
ip link add ftwatch netns "$here" type veth peer name ftsend netns "$there"
ip -n "$here" addr add 10.227.0.1/24 dev ftwatch
ip -n "$there" addr add 10.227.0.2/24 dev ftsend
ip -n "$here" link set ftwatch up
ip -n "$there" link set ftsend up
# Each side knows the other's link address: no ARP frame is ever sent.
mac_of() { ip -n "$1" -o link show "$2" | sed -E 's/.*link\/ether ([0-9a-f:]+).*/\1/'; }
ip -n "$here" neigh replace 10.227.0.2 lladdr "$(mac_of "$there" ftsend)" dev ftwatch nud permanent
ip -n "$there" neigh replace 10.227.0.1 lladdr "$(mac_of "$here" ftwatch)" dev ftsend nud permanent
# A receiver for the datagrams, so that none is answered with an ICMP error.
ip netns exec "$here" socat -u UDP4-RECV:9000,bind=10.227.0.1 /dev/null &
sink_pid=$!

# A Wine of the namespace's own: its network services must run inside it.
cp -a "$build/wine" "$work/prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
talk_start "$work" ip netns exec "$here" env WINEPREFIX="$work/prefix" wine "$probe" 10.227.0.1
output=()
while IFS= read -r -t 120 line <&"$TALK_OUT"; do
  line=${line%$'\r'}
  output+=("$line")
  [[ $line == ready:* || $line == cannot* ]] && break
done
printf '%s\n' "${output[@]}"
if [[ ${output[-1]:-} != ready:* ]]; then
  echo "FAIL: the probe did not open the counters"; exit 1
fi
fail=0
# The adapter table lists the veth with the watched address.
if ! printf '%s\n' "${output[@]}" | grep -q '^adapter .*\[10\.227\.0\.1\]$'; then
  echo "FAIL: no adapter holds 10.227.0.1 in the table"; fail=1
fi
# With no address stored the meter watches the one interface that is up and
# not loopback here (the host's name resolves to none of the namespace's).
if ! printf '%s\n' "${output[@]}" | grep -qx 'default 10\.227\.0\.1'; then
  echo "FAIL: the default address is not 10.227.0.1"; fail=1
fi
# The tooltip's line names the interface and says the whole of it is counted.
if [[ ${output[-1]} != "ready: Counting all traffic of ftwatch, not the watched address alone" ]]; then
  echo "FAIL: the tooltip's line is: ${output[-1]}"; fail=1
fi

# 100 datagrams of 1000 IP bytes (20 of IP header, 8 of UDP, 972 of data),
# each a frame of 1014 bytes with the Ethernet header.
ip netns exec "$there" bash -c '
  exec 3>/dev/udp/10.227.0.1/9000
  payload=$(head -c 972 /dev/zero | tr "\0" x)
  for _ in $(seq 100); do printf "%s" "$payload" >&3; done'
sleep 1
echo take >&"$TALK_IN"
read -r -t 60 counted <&"$TALK_OUT" || counted=""
read -r -t 60 worker <&"$TALK_OUT" || worker=""
counted=${counted%$'\r'}
worker=${worker%$'\r'}
echo "$counted"
echo "$worker"
talk_end || fail=1
TALK_PID=
kill "$sink_pid" 2>/dev/null || true
if [ "$counted" != "counted 101400 0" ]; then
  echo "FAIL: the interface's counters counted other than 101400 bytes down, 0 up"; fail=1
fi
# The same through the capture worker, on the program's own choice of source
# (no raw socket under Wine: the interface's counters), into the meter's
# pending counters.
if [ "$worker" != "worker 101400 0" ]; then
  echo "FAIL: the worker counted other than 101400 bytes down, 0 up"; fail=1
fi
sent=$(ip netns exec "$there" cat /sys/class/net/ftsend/statistics/tx_bytes)
echo "the sender's own count: $sent bytes sent"
exit $fail
