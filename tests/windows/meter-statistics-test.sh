#!/usr/bin/env bash
# Statistics of flowtally.exe under Wine on a virtual desktop of its own,
# over a daily log of known days, read from outside as a user sees it:
#   meter-statistics-test.sh <flowtally.exe> <meter_window_probe.exe> <build folder>
# The probe opens it from the meter's menu and reads its controls and rows;
# the chart's bars are read off the screen; the meter saves while it is open;
# Export writes the months shown through the save dialog.
set -euo pipefail

program=$1
probe=$2
build=$(realpath "$3")
# shellcheck source=wine-desktop.sh
source "$(dirname "$0")/wine-desktop.sh"
wine_desktop_start "$build"

# The daily log as the meter writes it: three days, January's apart, none of today.
folder="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Flowtally"
mkdir -p "$folder"
printf '2024-01-05 1536 100\r\r\n2024-02-01 524288 2048\r\r\n2024-01-20 512 924\r\r\n' >"$folder/stats.dat"
today=$(date +%Y-%m-%d)
saved_today() { grep -q "^$today " "$folder/stats.dat"; }
export_file="$work/export.csv"

# Pixels of exactly one colour in a screen rectangle.
colour_pixels() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage txt:- | grep -ci "$6" || true
}

# The probe first, waiting for the meter: Statistics opens before the meter's
# first save, ten ticks in.
talk_start "$work" wine "$probe" statistics "$program" "$(winepath -w "$export_file")"
wine "$program" >"$work/meter.log" 2>&1 &
meter_pid=$!
while IFS= read -r -t 120 line <&"$TALK_OUT"; do
  line=${line%$'\r'}
  echo "$line"
  if [[ $line == chart\ * ]]; then
    read -r _ left top right bottom <<<"$line"
    vd_screenshot "$work/chart.png"
    down=$(colour_pixels "$work/chart.png" "$left" "$top" $((right - left)) $((bottom - top)) '#3C9150')
    up=$(colour_pixels "$work/chart.png" "$left" "$top" $((right - left)) $((bottom - top)) '#DC2C37')
    [ "$down" -gt 0 ] && [ "$up" -gt 0 ] && echo "ok: the chart shows download bars in #3C9150 and upload bars in #DC2C37" ||
      failed "the chart has $down pixels of download bars and $up of upload bars"
    echo read >&"$TALK_IN"
  elif [ "$line" = open ]; then
    # The meter ticks and folds while the dialog is open: today's record is saved.
    if saved_today; then
      failed "the meter saved before Statistics was open: its ticks meanwhile cannot be told"
    elif vd_wait_for 30 saved_today; then
      echo "ok: the meter kept ticking and saved today's record while Statistics was open"
    else
      failed "the meter saved nothing while Statistics was open"
    fi
    echo saved >&"$TALK_IN"
  elif [ "$line" = done ]; then
    # Its last line: a Wine process it started may hold its output open longer.
    break
  fi
done
talk_end || fail=1

expected=$'month,label,first,last,downloaded,uploaded\n2024-01,January 2024,2024-01-01,2024-01-31,2048,1024\n2024-02,February 2024,2024-02-01,2024-02-29,524288,2048\n'
if [ -f "$export_file" ] && [ "$(od -An -c "$export_file")" = "$(printf '%s' "$expected" | od -An -c)" ]; then
  echo "ok: Export wrote the months shown, without their total, as CSV"
else
  failed "the exported file holds:"; cat "$export_file" 2>/dev/null || echo "(no file)"
fi

wine "$probe" exit "$program" | tr -d '\r' || fail=1
timeout 30 tail --pid="$meter_pid" -f /dev/null || failed "the meter did not end after Exit"
[ "$fail" -eq 0 ] && echo "ok: Statistics as a user sees it"
exit "$fail"
