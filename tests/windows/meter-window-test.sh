#!/usr/bin/env bash
# flowtally.exe under Wine on a virtual desktop of its own (Xvfb, a window
# manager, a tray host), read from outside as a user sees it:
#   meter-window-test.sh <flowtally.exe> <meter_window_probe.exe> <build folder>
# The dialog templates and the meter window are read by the probe (Win32), the
# menu's texts off the screen, the window's X11 properties by xprop.
set -euo pipefail

program=$1
probe=$2
build=$(realpath "$3")
# shellcheck source=wine-desktop.sh
source "$(dirname "$0")/wine-desktop.sh"
wine_desktop_start "$build"

echo "== the dialog templates"
wine "$probe" templates "$program" | tr -d '\r' || fail=1

# The tray icon, as the tray strip shows it: the strip differs from the empty
# one while the meter runs, and is empty again after Exit.
tray_strip() {
  vd_screenshot "$work/screen.png"
  convert "$work/screen.png" -crop "$((VD_WIDTH / 2))x${VD_TRAY_HEIGHT}+0+$((VD_HEIGHT - VD_TRAY_HEIGHT))" +repage "$1"
}
strip_differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" != 0 ]; }
shows_icon() { tray_strip "$work/strip-running.png" && strip_differs "$work/strip-empty.png" "$work/strip-running.png"; }
echo "== the meter window"
tray_strip "$work/strip-empty.png"
wine "$program" >"$work/meter.log" 2>&1 &
meter_pid=$!
meter_window() { xdotool search --name '^Flowtally$' 2>/dev/null; }
vd_wait_for 60 meter_window || failed "no X window named Flowtally"
x_window=$(meter_window | head -n1)
# The meter is shown unseen at first, while it moves to its place, and is
# given its opacity then.
opacity() { xprop -id "$x_window" _NET_WM_WINDOW_OPACITY | sed -n 's/.* = //p'; }
seen() { local value; value=$(opacity); [ -n "$value" ] && [ "$value" != 0 ]; }
vd_wait_for 20 seen || failed "the meter stays unseen (opacity \"$(opacity)\")"
properties=$(xprop -id "$x_window")
# What the window manager is told: above the others, no taskbar entry, 200/255 opaque.
grep -q '_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_ABOVE' <<<"$properties" || failed "the meter is not kept above"
grep -q '_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_SKIP_TASKBAR' <<<"$properties" || failed "the meter has a taskbar entry"
grep -q '_NET_WM_WINDOW_OPACITY(CARDINAL) = 3368601800$' <<<"$properties" || failed "the meter's opacity is not 0xC8C8C8C8 ($(opacity))"
vd_wait_for 20 shows_icon || failed "no icon in the tray"

echo "== a second start"
# It brings the first meter in front of another window, and ends with 0.
start_second() {
  local status=0
  timeout 60 wine "$program" >"$work/second.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || failed "a second start ended with status $status"
}
probe_talk "$probe" forward "$program" start_second
[ "$(meter_window | wc -l)" -eq 1 ] || failed "a second start left $(meter_window | wc -l) meter windows"
kill -0 "$meter_pid" 2>/dev/null || failed "a second start ended the first meter"

echo "== the meter and its menu"
# Text that tesseract reads in a screen rectangle, enlarged three times.
read_screen() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -filter lanczos -resize 300% -threshold 60% \
    "$work/ocr.png" && tesseract "$work/ocr.png" - --psm 6 2>/dev/null
}
# Runs the probe's phase $1, which prints "menu <left> <top> <right> <bottom>"
# and waits while the menu's texts are read off the screen.
check_menu() {
  local line menu=""
  talk_start "$work" wine "$probe" "$1" "$program"
  while IFS= read -r -t 120 line <&"$TALK_OUT"; do
    line=${line%$'\r'}
    echo "$line"
    if [[ $line == menu\ * ]]; then
      menu=$line
      break
    fi
  done
  if [ -n "$menu" ]; then
    read -r _ left top right bottom <<<"$menu"
    vd_screenshot "$work/menu.png"
    items=$(read_screen "$work/menu.png" "$left" "$top" $((right - left)) $((bottom - top)) | sed '/^ *$/d')
    if [ "$items" = $'Options...\nStatistics...\nOnline help\nAbout...\nExit' ]; then
      echo "ok: the menu shows its five items in order"
    else
      failed "the menu reads:"; echo "$items"
    fi
    echo closed >&"$TALK_IN"
  fi
  while IFS= read -r -t 60 line <&"$TALK_OUT"; do echo "${line%$'\r'}"; done
  talk_end || fail=1
}
check_menu meter

echo "== dragging"
place() { wine "$probe" place "$program" | tr -d '\r' | sed -n 's/^place //p'; }
# By the control: the window follows the pointer and keeps its size.
read -r left top right bottom <<<"$(place)"
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) mousedown 1 \
  mousemove $(((left + right) / 2 - 50)) $(((top + bottom) / 2 - 20)) \
  mousemove $(((left + right) / 2 - 100)) $(((top + bottom) / 2 - 40)) mouseup 1
# A busy meter takes the pointer's last move late: wait for the place it leads to.
dragged() {
  read -r left2 top2 right2 bottom2 <<<"$(place)"
  [ "$((left - left2)) $((top - top2)) $((right2 - left2)) $((bottom2 - top2))" = "100 40 $((right - left)) $((bottom - top))" ]
}
if vd_wait_for 10 dragged; then
  echo "ok: dragged by the control 100 px left and 40 up, its size kept"
else
  failed "dragged by the control from $left,$top ${right}x$bottom to $left2,$top2 ${right2}x$bottom2"
fi

echo "== the tray icon"
# Where the icon is: the part of the strip that differs from the empty one.
read -r icon_x icon_y < <(convert "$work/strip-empty.png" "$work/strip-running.png" -compose difference -composite \
  -threshold 0 -format '%@\n' info: | sed -E 's/([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)/\1 \2 \3 \4/' |
  { read -r w h x y; echo "$((x + w / 2)) $((VD_HEIGHT - VD_TRAY_HEIGHT + y + h / 2))"; })
echo "the icon's middle: $icon_x,$icon_y"
# Resting on it shows the tip.
xdotool mousemove "$((icon_x - 1))" "$icon_y" mousemove "$icon_x" "$icon_y"
tip=$(wine "$probe" tip "$program" 2>&1 | tr -d '\r') || true
echo "$tip"
if [[ $tip == *$'\n'tip\ * ]]; then
  read -r _ left top right bottom <<<"${tip##*$'\n'}"
  vd_screenshot "$work/tip.png"
  # The tip's small lines read best four times enlarged; the figures and the
  # interface's name are left aside, the lines' words are read. Without
  # administrator's rights the meter counts the interface's own counters.
  tip_text=$(convert "$work/tip.png" -crop "$((right - left))x$((bottom - top))+${left}+${top}" +repage \
    -colorspace Gray -filter lanczos -resize 400% -threshold 50% png:- | tesseract - - --psm 6 2>/dev/null |
    sed '/^ *$/d')
  echo "$tip_text"
  tip_words=$(sed -E 's/^(Flow) ?(tally)$/\1\2/; s/^(Counting all traffic of) .*/\1/; s/^([A-Za-z]+:).*/\1/' <<<"$tip_text")
  if [ "$tip_words" = $'Flowtally\nCounting all traffic of\nDownload:\nUpload:\nToday:' ]; then
    echo "ok: the tray tip reads Flowtally, the interface counted whole, the meter's rates and today's totals"
  else
    failed "the tray tip's lines begin: $tip_words"
  fi
else
  failed "no tray tip"
fi
# The right button opens the menu at the cursor.
xdotool click 3
check_menu menu
# The left button brings the meter forward.
probe_talk "$probe" forward "$program" xdotool mousemove "$icon_x" "$icon_y" click 1

echo "== About"
# Pixels of exactly one colour in a screen rectangle.
colour_pixels() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage txt:- | grep -ci "$6" || true
}
talk_start "$work" wine "$probe" about "$program"
while IFS= read -r -t 60 line <&"$TALK_OUT"; do
  line=${line%$'\r'}
  echo "$line"
  if [[ $line == link\ * ]]; then
    read -r _ left top right bottom highlight <<<"$line"
    # Away from the link: the link's blue; with the pointer on it: the highlight colour.
    xdotool mousemove 700 300
    # The link is redrawn as the dialog takes the pointer's move: wait for what it shows.
    link_drawn() {
      vd_screenshot "$work/about.png"
      normal=$(colour_pixels "$work/about.png" "$left" "$top" $((right - left)) $((bottom - top)) '#0000EE')
      [ "$normal" -gt 0 ]
    }
    vd_wait_for 10 link_drawn && echo "ok: the link is drawn in #0000EE" || failed "no pixel of the link in #0000EE"
    echo away >&"$TALK_IN"
    xdotool mousemove $(((left + right) / 2 - 1)) $(((top + bottom) / 2)) mousemove $(((left + right) / 2)) $(((top + bottom) / 2))
    link_hovered() {
      vd_screenshot "$work/about-hover.png"
      hovered=$(colour_pixels "$work/about-hover.png" "$left" "$top" $((right - left)) $((bottom - top)) "$highlight")
      still=$(colour_pixels "$work/about-hover.png" "$left" "$top" $((right - left)) $((bottom - top)) '#0000EE')
      [ "$hovered" -gt 0 ] && [ "$still" -eq 0 ]
    }
    vd_wait_for 10 link_hovered && echo "ok: the link turns $highlight under the pointer" ||
      failed "under the pointer the link has $hovered pixels of $highlight and $still of #0000EE"
    xdotool mousemove 700 300
    echo done >&"$TALK_IN"
  fi
done
talk_end || fail=1

echo "== Exit"
wine "$probe" exit "$program" | tr -d '\r' || fail=1
meter_status=0
timeout 30 tail --pid="$meter_pid" -f /dev/null || failed "the meter did not end after Exit"
wait "$meter_pid" || meter_status=$?
[ "$meter_status" -eq 0 ] || failed "the meter ended with status $meter_status"
icon_gone() { tray_strip "$work/strip-after.png" && ! strip_differs "$work/strip-empty.png" "$work/strip-after.png"; }
vd_wait_for 10 icon_gone || failed "the tray icon stayed after Exit"
[ "$fail" -eq 0 ] && echo "ok: the meter window as a user sees it"
exit "$fail"
