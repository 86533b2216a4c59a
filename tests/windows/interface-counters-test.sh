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
# shellcheck source=veth-pair.sh
source "$(dirname "$0")/veth-pair.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: making network namespaces needs root"
  exit 77
fi

wine_prefix_of "$build"
work=$(mktemp -d)
cleanup() {
  # Every step, whatever the one before did: the namespaces must go.
  set +e
  [ -n "$TALK_PID" ] && kill "$TALK_PID" 2>/dev/null || true
  [ -n "$here" ] && ip netns exec "$here" env WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  veth_pair_stop
  rm -rf "$work"
}
trap cleanup EXIT
# The probe's side ($here) holds the watched address.
veth_pair_start ifc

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
if [[ ${output[-1]} != "ready: Counting all traffic of ftwatch" ]]; then
  echo "FAIL: the tooltip's line is: ${output[-1]}"; fail=1
fi

# 100 datagrams of 1000 IP bytes: 101,400 bytes in frames.
send_datagrams 100
echo take >&"$TALK_IN"
read -r -t 60 counted <&"$TALK_OUT" || counted=""
read -r -t 60 worker <&"$TALK_OUT" || worker=""
counted=${counted%$'\r'}
worker=${worker%$'\r'}
echo "$counted"
echo "$worker"
talk_end || fail=1
TALK_PID=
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
