#!/usr/bin/env bash
# flowtally.exe's Options under Wine on a virtual desktop of its own: the
# settings of flowtally.ini below the designed controls, read and set by the
# probe (tests/windows/MeterWindowProbe.cpp); flowtally.ini byte for byte
# after OK and after Exit; each dialog, asked for again while it is open,
# comes forward; the meter's place remembered over a restart;
# --verbose's line each second with --capture=counters.
#   options-test.sh <flowtally.exe> <meter_window_probe.exe> <build folder>
set -euo pipefail

program=$1
probe=$2
build=$(realpath "$3")
# shellcheck source=wine-desktop.sh
source "$(dirname "$0")/wine-desktop.sh"
wine_desktop_start "$build"

# The data folder, the prefix's %APPDATA%\Flowtally, with refused values.
app_data=$(winepath -u "$(wine cmd.exe /c echo %APPDATA% | tr -d '\r')")
ini="$app_data/Flowtally/flowtally.ini"
mkdir -p "$(dirname "$ini")"
printf '[General]\nmonthStartDay=99\nmonthlyLimitBytes=1e30\nrateUnit=nibbles\nrememberPosition=true\n' >"$ini"
ini_holds() { [ "$(od -An -c "$ini")" = "$(printf '%s' "$1" | od -An -c)" ]; }
# The meter writes the file once the dialog has gone: wait for what it writes.
expect_ini() { # WHAT BYTES
  if vd_wait_for 10 ini_holds "$2"; then
    echo "ok: $1"
  else
    failed "$1: flowtally.ini holds"; cat "$ini"
  fi
}

meter_pid=
meter_window() { xdotool search --name '^Flowtally$' 2>/dev/null; }
start_meter() {
  wine "$program" "$@" >>"$work/meter.log" 2>&1 &
  meter_pid=$!
  vd_wait_for 60 meter_window || { failed "no meter window"; exit 1; }
}
exit_meter() {
  local status=0
  wine "$probe" exit "$program" | tr -d '\r' || fail=1
  timeout 30 tail --pid="$meter_pid" -f /dev/null || failed "the meter did not end after Exit"
  wait "$meter_pid" || status=$?
  [ "$status" -eq 0 ] || failed "the meter ended with status $status"
}

echo "== Options"
start_meter --verbose --capture=counters
wine "$probe" settings "$program" | tr -d '\r' || fail=1
# As the Linux program writes it (the same code, store/UserSettingsFile):
# the file's own keys set in their places, the new ones after them, the
# refused rate unit left alone kept as the file held it.
settings=$'[General]\nmonthStartDay=15\nmonthlyLimitBytes=1500000000\nrateUnit=nibbles\nrememberPosition=true\ncountIpv6=true\nunitBase=1000\nwarnPercent=75\n'
expect_ini "OK saves the settings into flowtally.ini" "$settings"

echo "== each dialog asked for again"
probe_talk "$probe" again "$program"

echo "== the remembered place"
wine "$probe" move "$program" 100 120
read -r left top right _ <<<"$(wine "$probe" place "$program" | tr -d '\r' | sed -n 's/^place //p')"
[ "$left $top" = "100 120" ] || failed "the meter was not moved to 100,120 but to $left,$top"
exit_meter
expect_ini "Exit keeps the place" "${settings}meterWidth=$((right - left))"$'\nmeterX=100\nmeterY=120\n'
# --verbose said what the meter counts, with the interface's counters alone.
grep -aqE '^flowtally\.capture: watching [0-9.]+ \(counters\): [0-9]+ bytes down, [0-9]+ up, 0 datagrams dropped' \
  <(tr -d '\r' <"$work/meter.log") && echo "ok: --verbose says what the interface's counters count" ||
  { failed "no line of --verbose's with the counters:"; head -n5 "$work/meter.log"; }
start_meter
read -r left2 top2 right2 _ <<<"$(wine "$probe" place "$program" | tr -d '\r' | sed -n 's/^place //p')"
[ "$left2 $top2 $((right2 - left2))" = "100 120 $((right - left))" ] &&
  echo "ok: started again, the meter is where it was left" ||
  failed "started again, the meter is at $left2,$top2 $((right2 - left2)) px wide, not at 100,120"
exit_meter
[ "$fail" -eq 0 ] && echo "ok: Options' settings, saved and read again"
exit "$fail"
