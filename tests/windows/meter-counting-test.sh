#!/usr/bin/env bash
# flowtally.exe counting under Wine, in a network namespace of the test's own
# joined to another by a veth (removed again), on a virtual desktop: the
# bytes sent to the watched address show in the meter's picture and land
# exactly in stats.dat, saved when the Windows session asks, at Exit, and at
# the session's end after a restart that kept the earlier count.
#   meter-counting-test.sh <flowtally.exe> <meter_window_probe.exe> <build folder>
set -euo pipefail

program=$1
probe=$2
build=$(realpath "$3")
# shellcheck source=wine-desktop.sh
source "$(dirname "$0")/wine-desktop.sh"
# shellcheck source=veth-pair.sh
source "$(dirname "$0")/veth-pair.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: making network namespaces needs root"
  exit 77
fi

wine_desktop_start "$build"
cleanup() {
  # Every step, whatever the one before did: the namespaces must go.
  set +e
  [ -n "$here" ] && ip netns exec "$here" wineserver -k 2>/dev/null
  veth_pair_stop
  _wine_desktop_cleanup
}
trap cleanup EXIT
veth_pair_start mct

# Wine's network services run inside the namespace: everything Wine starts does.
in_here() { ip netns exec "$here" "$@"; }
meter_pid=
# The lines of --verbose's that name the interface's counters as counting.
counting_lines() { tr -d '\r' <"$work/meter.log" | grep -c '(counters): ' || true; }
counts_since() { [ "$(counting_lines)" -gt "$1" ]; }
# Started, its window shown and its counting begun: what is sent from then on counts.
start_meter() {
  local said
  said=$(counting_lines)
  in_here wine "$program" --verbose >>"$work/meter.log" 2>&1 &
  meter_pid=$!
  meter_window() { xdotool search --name '^Flowtally$' 2>/dev/null; }
  vd_wait_for 60 meter_window || { failed "no meter window"; exit 1; }
  vd_wait_for 60 counts_since "$said" || { failed "the meter does not count the interface's counters"; exit 1; }
}
# A file of the data folder, the prefix's %APPDATA%\Flowtally, as its bytes.
data_file() {
  local file
  file=$(find "$WINEPREFIX/drive_c/users" -path "*/AppData/Roaming/Flowtally/$1" 2>/dev/null | head -n1)
  [ -n "$file" ] && od -An -c "$file" | tr -s ' ' | tr -d '\n'
  return 0
}
day_log() { data_file stats.dat; }
# Today's record alone, as the meter writes it: date, bytes down, bytes up, CR CR LF.
record() { printf '%s %s %s\r\r\n' "$(date +%Y-%m-%d)" "$1" "$2" | od -An -c | tr -s ' ' | tr -d '\n'; }
# A fold while counting goes on writes in the background: given a moment.
expect_day_log() { # DOWN UP WHEN
  local held tries
  for tries in $(seq 50); do
    held=$(day_log)
    [ "$held" = "$(record "$1" "$2")" ] && break
    sleep 0.2
  done
  if [ "$held" = "$(record "$1" "$2")" ]; then
    echo "ok: stats.dat holds today's $1 bytes down, $2 up $3"
  else
    failed "stats.dat $3 holds:${held:- nothing}"
  fi
}
# Pixels of the download bars' colour on the meter window.
download_pixels() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$(meter_window | head -n1)")"
  vd_screenshot "$work/meter.png"
  convert "$work/meter.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage txt:- | grep -ci '#3C9150' || true
}

echo "== counting, then the session asks to end"
# A data limit that the first 100 datagrams pass half of.
app_data=$(in_here winepath -u "$(in_here wine cmd.exe /c echo %APPDATA% | tr -d '\r')")
mkdir -p "$app_data/Flowtally"
printf '[General]\nmonthlyLimitBytes=200000\nwarnPercent=50\n' >"$app_data/Flowtally/flowtally.ini"
start_meter
[ "$(download_pixels)" -eq 0 ] || failed "download bars before any traffic"
# 100 datagrams of 1000 IP bytes: 101,400 bytes in frames, all of them down.
send_datagrams 100
# Drawn at the next tick.
shows_download() { pixels=$(download_pixels) && [ "$pixels" -gt 0 ]; }
vd_wait_for 10 shows_download && echo "ok: the meter shows $pixels pixels of download bars" ||
  failed "no download bar in the meter's picture"
# Well before the tenth tick's fold: nothing is saved yet.
[ -z "$(day_log)" ] || failed "stats.dat was saved before the session asked"
in_here wine "$probe" query-end "$program" | tr -d '\r' || fail=1
expect_day_log 101400 0 "once the session asked whether it may end"
# Half of the limit passed: the tray icon's balloon says so, once, and
# flowtally.ini keeps that it was given.
balloon=$(in_here wine "$probe" balloon "$program" | tr -d '\r') || fail=1
echo "$balloon"
[ "$balloon" = "balloon This month's traffic has passed 50 % of its limit: 99.02 Kbytes of 195.31 Kbytes since $(date +%Y-%m-01)." ] &&
  echo "ok: the limit's warning shows as the tray icon's balloon" || failed "no balloon of the limit's warning"
grep -q "^limitAlertsGiven=$(date +%Y-%m-01) warning 200000 50\$" "$app_data/Flowtally/flowtally.ini" &&
  echo "ok: flowtally.ini keeps that the warning was given" || failed "flowtally.ini keeps no warning given"

echo "== Options"
# The veth's address is watched (the default address: no other interface is
# up here); OK with "Transparent text" on saves both settings files.
options=$(in_here wine "$probe" options "$program" | tr -d '\r') || fail=1
echo "$options"
grep -qx 'interface .*\[10\.227\.0\.1\]' <<<"$options" || failed "Options does not select the watched interface"
# 10.227.0.1 as the file keeps it: its bytes read as a little-endian number.
[ "$(data_file conf01.dat)" = "$(printf '16835338 1' | od -An -c | tr -s ' ' | tr -d '\n')" ] &&
  echo "ok: conf01.dat holds the watched address and the transparent text" ||
  failed "conf01.dat holds:$(data_file conf01.dat)"
[ -n "$(data_file flowtally.ini)" ] && echo "ok: flowtally.ini is saved beside it" || failed "no flowtally.ini"

echo "== Exit"
# Sent just before Exit: its last count takes them too.
send_datagrams 50
in_here wine "$probe" exit "$program" | tr -d '\r' || fail=1
meter_status=0
timeout 30 tail --pid="$meter_pid" -f /dev/null || failed "the meter did not end after Exit"
wait "$meter_pid" || meter_status=$?
[ "$meter_status" -eq 0 ] || failed "the meter ended with status $meter_status"
expect_day_log 152100 0 "after Exit"

echo "== a restart, then the session ends"
start_meter
send_datagrams 100
in_here wine "$probe" end-session "$program" | tr -d '\r' || fail=1
expect_day_log 253500 0 "at the session's end, the restart's count added"
kill "$meter_pid" 2>/dev/null
cat "$work/meter.log"
[ "$fail" -eq 0 ] && echo "ok: the meter counts into stats.dat"
exit "$fail"
