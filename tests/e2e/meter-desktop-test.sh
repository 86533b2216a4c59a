#!/usr/bin/env bash
# The built meter on a real X11 desktop (Xvfb, openbox, trayer), watching a veth
# link between two network namespaces of its own, driven and read only from
# outside: window properties, synthetic mouse and keys, screenshots, its files.
# It runs as an ordinary user (nobody), as installed: a copy of the program
# beside a copy of flowtally-capture that holds CAP_NET_RAW and CAP_BPF.
#
# Usage: meter-desktop-test.sh PROGRAM [PICTURE_DIR]
# PROGRAM's folder holds flowtally-capture too. PICTURE_DIR keeps the
# screenshots it judged. Needs root (namespaces, setcap): without it the test
# is skipped with status 77.
set -uo pipefail

PROGRAM=$(realpath "${1:?usage: meter-desktop-test.sh PROGRAM [PICTURE_DIR]}")
PICTURES=${2:-}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SKIP_STATUS=77

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the end-to-end test needs root to make network namespaces and to count traffic"
  exit $SKIP_STATUS
fi
for tool in Xvfb openbox trayer xdotool xprop xwininfo wmctrl import convert tesseract socat ip ss setcap setpriv; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing; run scripts/install-deps"; exit 1; }
done
[ -x "$PROGRAM" ] || { echo "FAIL: no program at $PROGRAM"; exit 1; }
HELPER=$(dirname "$PROGRAM")/flowtally-capture
[ -x "$HELPER" ] || { echo "FAIL: no flowtally-capture beside the program ($HELPER)"; exit 1; }

source "$HERE/../../scripts/virtual-desktop.sh"
source "$HERE/x11-probe.sh"
source "$HERE/test-network.sh"

# ---- results -------------------------------------------------------------

PASSED=0
FAILED=0
pass() { echo "ok   - $*"; PASSED=$((PASSED + 1)); }
fail() { echo "FAIL - $*"; FAILED=$((FAILED + 1)); }
expect_eq() { # WHAT EXPECTED SEEN
  if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: expected '$2', saw '$3'"; fi
}
expect_true() { # WHAT EVIDENCE COMMAND...
  local what=$1 evidence=$2
  shift 2
  if "$@"; then pass "$what"; else fail "$what ($evidence)"; fi
}
abort() {
  fail "$*"
  echo "--- program output ---"
  cat "$WORK/flowtally.log" 2>/dev/null
  exit 1
}

# ---- set-up and clean-up -------------------------------------------------

WORK=$(mktemp -d /tmp/flowtally-e2e.XXXXXX)
METER_PID=
cleanup() {
  if [ -n "$METER_PID" ] && kill -0 "$METER_PID" 2>/dev/null; then
    kill "$METER_PID"
    vd_wait_for 5 sh -c "! kill -0 $METER_PID" || kill -KILL "$METER_PID"
    wait "$METER_PID" 2>/dev/null
  fi
  net_teardown
  vd_stop
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

keep_picture() { [ -z "$PICTURES" ] || { mkdir -p "$PICTURES" && cp "$1" "$PICTURES/$2"; }; }
# Keeps the rectangle "x y width height" of a screenshot as a picture of its own.
keep_window_picture() { # PICTURE GEOMETRY NAME
  [ -z "$PICTURES" ] && return
  local x y width height
  read -r x y width height <<<"$2"
  mkdir -p "$PICTURES" && convert "$1" -crop "${width}x${height}+${x}+${y}" +repage "$PICTURES/$3"
}

# The settings file's form of a.b.c.d: the network-order bytes read as a
# little-endian number, a + 256 b + 65536 c + 16777216 d.
address_number() {
  local IFS=.
  set -- $1
  echo $(($1 + 256 * $2 + 65536 * $3 + 16777216 * $4))
}

# A number as the log writes it: %.6g with a three-digit exponent.
log_number() { printf '%.6g' "$1" | sed -E 's/e([+-])([0-9]{2})$/e\10\2/'; }

# Four weeks of earlier days in the log, as a meter that ran then left them:
# the Statistics dialog and the chart have something to show, and every save
# must keep them.
HISTORY=$(for days_ago in $(seq 28 -1 1); do
  printf '%s %s %s\r\r\n' "$(date -d "-$days_ago days" +%Y-%m-%d)" \
    "$(log_number $(((20 + days_ago * 37 % 90) * 1048576)))" "$(log_number $(((2 + days_ago * 13 % 9) * 1048576)))"
done
echo .)
HISTORY=${HISTORY%.} # the command substitution keeps the last line end

# stats.dat: the earlier days, then today's record with downloaded and
# uploaded bytes; CR CR LF line ends.
expected_day_log() { printf '%s%s %s %s\r\r\n' "$HISTORY" "$(date +%Y-%m-%d)" "$1" "$2"; }
day_log_is() { [ "$(od -An -c "$DATA/stats.dat" 2>/dev/null)" == "$(expected_day_log "$1" "$2" | od -An -c)" ]; }
show_day_log() { od -An -c "$DATA/stats.dat" 2>/dev/null | tr -s ' ' | tr -d '\n' || echo "no file"; }

# Text that tesseract reads in a screen rectangle, enlarged four times.
read_text() { # PICTURE X Y WIDTH HEIGHT
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -resize 400% "$WORK/ocr.png" &&
    tesseract "$WORK/ocr.png" - --psm 6 2>/dev/null
}

# A window of the program that appears while COMMAND runs; empty when none does.
new_window_after() { # SECONDS COMMAND...
  local seconds=$1
  shift
  local before
  before=$(windows_of "$METER_PID" | sort)
  "$@"
  local deadline=$((SECONDS + seconds)) appeared
  while [ "$SECONDS" -le "$deadline" ]; do
    appeared=$(comm -13 <(echo "$before") <(windows_of "$METER_PID" | sort) | head -n1)
    [ -n "$appeared" ] && { echo "$appeared"; return 0; }
    sleep 0.1
  done
  return 1
}

HOME_DIR="$WORK/home"
APPDATA_DIR="$WORK/appdata"
DATA="$APPDATA_DIR/Flowtally"
mkdir -p "$HOME_DIR" "$DATA" "$WORK/config" "$WORK/runtime" "$WORK/desktop" "$WORK/data"
chmod 700 "$WORK/runtime"
printf '%s 0' "$(address_number "$NET_METER_ADDRESS")" >"$DATA/conf01.dat"
printf '%s' "$HISTORY" >"$DATA/stats.dat"

# The ordinary user's own folders; the programs as installed: root's, and the
# right on the helper alone.
USER_ID=65534
chown -R "$USER_ID:$USER_ID" "$HOME_DIR" "$APPDATA_DIR" "$WORK/config" "$WORK/runtime" "$WORK/data"
chmod 755 "$WORK"
mkdir -m 755 "$WORK/bin"
cp "$PROGRAM" "$HELPER" "$WORK/bin/"
setcap cap_net_raw,cap_bpf+ep "$WORK/bin/flowtally-capture" || abort "setcap on the copy of flowtally-capture failed"

net_setup "fte2e$$" || abort "network namespaces could not be made"
udp_listen "$NET_METER_NS" "$NET_METER_ADDRESS" 9000 "$WORK/received-by-meter" || abort "no receiver in $NET_METER_NS"
udp_listen "$NET_PEER_NS" "$NET_PEER_ADDRESS" 9001 "$WORK/received-by-peer" || abort "no receiver in $NET_PEER_NS"
vd_start "$WORK/desktop" || abort "the virtual desktop did not start"
TRAY_HOST=$(xdotool search --class '^trayer$')

# The program sees the desktop through the X server's socket in /tmp/.X11-unix,
# which the namespaces share with the host; its own network is the veth link.
ip netns exec "$NET_METER_NS" setpriv --reuid="$USER_ID" --regid="$USER_ID" --clear-groups \
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
  DISPLAY="$VD_DISPLAY" HOME="$HOME_DIR" APPDATA="$APPDATA_DIR" XDG_CONFIG_HOME="$WORK/config" \
  XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime" \
  "$WORK/bin/flowtally" >"$WORK/flowtally.log" 2>&1 &
METER_PID=$!

vd_wait_for 15 managed_window_of "$METER_PID" '^Flowtally$' || abort "no meter window appeared"
METER=$(managed_window_of "$METER_PID" '^Flowtally$')

# ---- the ordinary user's meter --------------------------------------------

expect_eq "the meter runs as the ordinary user" "$USER_ID" "$(stat -c %u "/proc/$METER_PID")"
expect_eq "the meter holds no capability (/proc/PID/status: CapInh, CapPrm, CapEff, CapAmb)" \
  "0000000000000000 0000000000000000 0000000000000000 0000000000000000" \
  "$(awk '/^Cap(Inh|Prm|Eff|Amb):/ { printf "%s%s", sep, $2; sep = " " }' "/proc/$METER_PID/status")"

# ---- the window on the desktop -------------------------------------------

read -r AREA_X AREA_Y AREA_W AREA_H _ < <(window_property root _NET_WORKAREA | tr -d ,)
read -r X Y W H < <(window_geometry "$METER")
expect_eq "the meter window has its designed size (251 x 96 px)" "251 96" "$W $H"
expect_eq "the meter sits at the bottom-right corner of the work area ($AREA_X,$AREA_Y ${AREA_W}x$AREA_H)" \
  "$((AREA_X + AREA_W - W)) $((AREA_Y + AREA_H - H))" "$X $Y"
expect_eq "the window manager gives it no decorations (_NET_FRAME_EXTENTS)" "0, 0, 0, 0" \
  "$(window_property "$METER" _NET_FRAME_EXTENTS)"
STATE=$(window_property "$METER" _NET_WM_STATE)
TYPE=$(window_property "$METER" _NET_WM_WINDOW_TYPE)
expect_true "it stays on top (_NET_WM_STATE_ABOVE)" "state: $STATE" grep -q '_NET_WM_STATE_ABOVE' <<<"$STATE"
expect_true "it has no taskbar entry (utility window or _NET_WM_STATE_SKIP_TASKBAR)" "type: $TYPE, state: $STATE" \
  grep -qE '^_NET_WM_WINDOW_TYPE_UTILITY|_NET_WM_STATE_SKIP_TASKBAR' <<<"$TYPE $STATE"
expect_eq "it is translucent at 200/255 (_NET_WM_WINDOW_OPACITY)" 3368601800 \
  "$(window_property "$METER" _NET_WM_WINDOW_OPACITY)"

tray_icon_of_meter() {
  local window
  for window in $(windows_of "$METER_PID"); do
    window_is_inside "$window" $TRAY_HOST && { echo "$window"; return 0; }
  done
  return 1
}
vd_wait_for 5 tray_icon_of_meter
TRAY_ICON=$(tray_icon_of_meter)
expect_true "the tray icon is embedded in the tray host" "no window of the program inside trayer" test -n "$TRAY_ICON"

# ---- the idle meter ------------------------------------------------------

# Until the first resize the meter control leaves a strip at the bottom: it is
# 94 px high, its centre row 47; the four texts' cells start at rows 3, 17,
# H - 30 and H - 16 of the control.
CONTROL_H=94
CENTRE=$((CONTROL_H / 2))
BACKGROUND=245,245,245
CENTRE_LINE=105,105,105
# Taken again until the meter has drawn its centre line whole.
idle_drawn() {
  vd_screenshot "$WORK/idle.png" && dump_pixels "$WORK/idle.png" "$X" "$Y" "$W" "$H" "$WORK/idle.txt" &&
    [ "$(count_other_in_row "$WORK/idle.txt" "$CENTRE_LINE" $CENTRE 2 $((W - 1)))" = 0 ]
}
vd_wait_for 10 idle_drawn
keep_picture "$WORK/idle.png" idle.png
expect_eq "the background is RGB($BACKGROUND)" "$BACKGROUND $BACKGROUND $BACKGROUND" \
  "$(pixel_at "$WORK/idle.txt" 1 1) $(pixel_at "$WORK/idle.txt" $((W - 1)) $((CENTRE - 5))) $(pixel_at "$WORK/idle.txt" 200 $((CENTRE + 20)))"
expect_eq "the centre line is RGB($CENTRE_LINE) on row $CENTRE from column 2 to the right edge" \
  "$BACKGROUND $BACKGROUND 0" \
  "$(pixel_at "$WORK/idle.txt" 0 $CENTRE) $(pixel_at "$WORK/idle.txt" 1 $CENTRE) $(count_other_in_row "$WORK/idle.txt" "$CENTRE_LINE" $CENTRE 2 $((W - 1)))"
# Text pixels: dark ones (the text may be smoothed), on white boxes.
TEXT_DARK=0
for band in "download maximum:3" "download current:17" "upload maximum:$((CONTROL_H - 30))" "upload current:$((CONTROL_H - 16))"; do
  row=${band##*:}
  dark=$(count_dark "$WORK/idle.txt" 3 130 "$row" $((row + 13)))
  white=$(count_colour "$WORK/idle.txt" 255,255,255 3 130 "$row" $((row + 13)))
  TEXT_DARK=$((TEXT_DARK + dark))
  expect_true "the ${band%%:*} text stands dark on white in rows $row-$((row + 13))" \
    "$dark dark, $white white pixels" test "$dark" -gt 40 -a "$white" -gt 100
done
expect_eq "no dark pixel lies outside the four text cells" "$TEXT_DARK" \
  "$(count_dark "$WORK/idle.txt" 0 $((W - 1)) 0 $((H - 1)))"
IDLE_TEXT=$(read_text "$WORK/idle.png" "$X" "$Y" "$W" "$CONTROL_H" | tr -s ' \n' ' ')
expect_eq "the idle texts read Max rate: 8 b/s and Curr rate: 0 b/s" \
  "Max rate: 8 b/s Curr rate: 0 b/s Max rate: 8 b/s Curr rate: 0 b/s " "$IDLE_TEXT"

# ---- the tray icon's tooltip ---------------------------------------------

if [ -n "$TRAY_ICON" ]; then
  read -r TX TY TW TH < <(window_geometry "$TRAY_ICON")
  TIP=$(new_window_after 5 xdotool mousemove $((TX + TW / 2)) $((TY + TH / 2)))
  if [ -n "$TIP" ] && grep -q _NET_WM_WINDOW_TYPE_TOOLTIP <<<"$(window_property "$TIP" _NET_WM_WINDOW_TYPE)"; then
    # Read again until the tip has drawn its first line.
    TIP_TEXT=
    tip_drawn() {
      vd_screenshot "$WORK/tooltip.png" && TIP_TEXT=$(read_text "$WORK/tooltip.png" $(window_geometry "$TIP")) &&
        [ "$(head -n1 <<<"$TIP_TEXT" | tr -d ' ')" = Flowtally ]
    }
    vd_wait_for 10 tip_drawn
    keep_picture "$WORK/tooltip.png" tooltip.png
    expect_eq "hovering the tray icon shows the tooltip, Flowtally first" Flowtally \
      "$(head -n1 <<<"$TIP_TEXT" | tr -d ' ')"
    expect_true "the tooltip tells the rates and today's totals" "read: $(tr '\n' '|' <<<"$TIP_TEXT")" \
      grep -qzE 'Download: [0-9.]+ [KM]?b/s.*Upload: [0-9.]+ [KM]?b/s.*Today: .* down, .* up' <<<"$TIP_TEXT"
  else
    fail "hovering the tray icon shows a tooltip (no tooltip window appeared)"
  fi
  xdotool mousemove 400 300
fi

# ---- real traffic --------------------------------------------------------

UNICAST_DOWN=$(counted_bytes 1000 3)
MULTICAST_DOWN=$(counted_bytes 500 2)
UP=$(counted_bytes 700 4)
DOWN=$((UNICAST_DOWN + MULTICAST_DOWN))
udp_send "$NET_PEER_NS" "$NET_METER_ADDRESS" 9000 1000 3
udp_send "$NET_PEER_NS" "$NET_MULTICAST_GROUP" 9002 500 2
udp_send "$NET_METER_NS" "$NET_PEER_ADDRESS" 9001 700 4
# Taken again until a tick has drawn the sample both ways.
DOWNLOAD_BARS=0
UPLOAD_BARS=0
traffic_drawn() {
  vd_screenshot "$WORK/traffic.png" && dump_pixels "$WORK/traffic.png" "$X" "$Y" "$W" "$H" "$WORK/traffic.txt" &&
    DOWNLOAD_BARS=$(count_colour "$WORK/traffic.txt" 60,145,80 2 $((W - 1)) 0 $((CENTRE - 1))) &&
    UPLOAD_BARS=$(count_colour "$WORK/traffic.txt" 220,44,55 2 $((W - 1)) $((CENTRE + 1)) $((CONTROL_H - 1))) &&
    [ "$DOWNLOAD_BARS" -gt 0 ] && [ "$UPLOAD_BARS" -gt 0 ]
}
vd_wait_for 10 traffic_drawn
keep_picture "$WORK/traffic.png" traffic.png
expect_true "the screenshot shows download bars RGB(60,145,80) above the centre line" \
  "$DOWNLOAD_BARS pixels" test "$DOWNLOAD_BARS" -gt 0
expect_true "the screenshot shows upload bars RGB(220,44,55) below the centre line" \
  "$UPLOAD_BARS pixels" test "$UPLOAD_BARS" -gt 0
received() { echo "$(stat -c %s "$WORK/received-by-meter") $(stat -c %s "$WORK/received-by-peer")"; }
# The receivers write what they took as they get to it.
all_received() { [ "$(received)" = "3000 2800" ]; }
vd_wait_for 10 all_received
expect_eq "the datagrams arrived (payload bytes at the meter's and the peer's receivers)" "3000 2800" "$(received)"

# Some seconds of changing traffic both ways, for the README's picture of the
# meter; the daily log's checks below count it too.
for second in $(seq 1 24); do
  size=$((300 + second * 389 % 1100))
  udp_send "$NET_PEER_NS" "$NET_METER_ADDRESS" 9000 "$size" $((2 + second % 3))
  udp_send "$NET_METER_NS" "$NET_PEER_ADDRESS" 9001 $((size / 3)) $((1 + second % 2))
  DOWN=$((DOWN + $(counted_bytes "$size" $((2 + second % 3)))))
  UP=$((UP + $(counted_bytes $((size / 3)) $((1 + second % 2)))))
  sleep 0.5
done
sleep 1.1 # the next tick draws the last of it
vd_screenshot "$WORK/busy.png"
keep_window_picture "$WORK/busy.png" "$X $Y $W $H" readme-meter.png

# ---- the popup menu and the dialogs --------------------------------------

# Opens the menu with a right click at (x, y) on the screen; sets MENU.
open_menu_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  MENU=$(new_window_after 5 xdotool click 3)
}

# Opens the menu on the meter and chooses its n-th command by keyboard.
choose_command() { # N
  local x y width height
  read -r x y width height < <(window_geometry "$METER")
  open_menu_at $((x + width - 60)) $((y + 40))
  [ -n "$MENU" ] || return 1
  sleep 0.2
  xdotool key $(printf 'Down %.0s' $(seq "$1")) Return
}

CURSOR_X=$((X + 150))
CURSOR_Y=$((Y + 40))
open_menu_at $CURSOR_X $CURSOR_Y
if [ -n "$MENU" ]; then
  read -r MX MY MW MH < <(window_geometry "$MENU")
  expect_true "a right click opens a popup window" "override-redirect: no" window_is_override_redirect "$MENU"
  expect_eq "the menu's right edge is at the cursor (x $CURSOR_X)" "$CURSOR_X" "$((MX + MW))"
  xdotool key Escape
  vd_wait_for 3 sh -c "! xwininfo -id $MENU | grep -q IsViewable"
else
  fail "a right click on the meter opens the popup menu (no new window)"
fi

# The Statistics window as it opens (the list at the newest day and the
# total), then its chart (Alt+C): the README's pictures.
look_at_statistics() { # WINDOW
  local geometry
  geometry=$(window_geometry "$1")
  keep_window_picture "$WORK/dialog.png" "$geometry" readme-statistics.png
  expect_true "the Statistics list ends with the row Total" "read: $(read_text "$WORK/dialog.png" $geometry | tr '\n' '|')" \
    grep -q '^Total ' <(read_text "$WORK/dialog.png" $geometry)
  xdotool key alt+c
  sleep 0.5
  vd_screenshot "$WORK/chart.png"
  keep_picture "$WORK/chart.png" chart.png
  keep_window_picture "$WORK/chart.png" "$geometry" readme-chart.png
  dump_pixels "$WORK/chart.png" $geometry "$WORK/chart.txt"
  local down up
  down=$(count_colour "$WORK/chart.txt" 60,145,80 0 10000 0 10000)
  up=$(count_colour "$WORK/chart.txt" 220,44,55 0 10000 0 10000)
  expect_true "Alt+C shows the chart: download bars RGB(60,145,80) and upload bars RGB(220,44,55)" \
    "$down and $up pixels" test "$down" -gt 500 -a "$up" -gt 100
}

# Command positions: Options 1, Statistics 2, Online help 3, About 4, Exit 5.
for dialog in "Statistics:2" "Options:1" "About:4"; do
  caption=${dialog%%:*}
  choose_command "${dialog##*:}"
  if vd_wait_for 5 managed_window_of "$METER_PID" "^$caption\$"; then
    window=$(managed_window_of "$METER_PID" "^$caption\$")
    pass "\"$caption...\" opens the window \"$caption\""
    sleep 0.3
    vd_screenshot "$WORK/dialog.png"
    keep_picture "$WORK/dialog.png" "$caption.png"
    [ "$caption" == Statistics ] && look_at_statistics "$window"
    wmctrl -i -c "$window"
    expect_true "the \"$caption\" window closes on a close request" "still open" \
      vd_wait_for 5 sh -c "! xwininfo -id $window 2>/dev/null | grep -q IsViewable"
  else
    fail "\"$caption...\" opens a window named \"$caption\" (none appeared)"
    xdotool key Escape
  fi
done

# ---- dragging and resizing -----------------------------------------------

read -r X Y W H < <(window_geometry "$METER")
xdotool mousemove $((X + 120)) $((Y + 50)) mousedown 1
for _ in 1 2 3 4 5 6; do
  xdotool mousemove_relative -- -50 -30
  sleep 0.05
done
xdotool mouseup 1
vd_wait_for 3 geometry_is "$METER" "$((X - 300)) $((Y - 180)) $W $H"
read -r DX DY DW DH < <(window_geometry "$METER")
expect_eq "a drag by (-300, -180) moves the window as far, keeping its size" \
  "$((X - 300)) $((Y - 180)) $W $H" "$DX $DY $DW $DH"

xdotool windowmove "$METER" 20 100
vd_wait_for 3 geometry_is "$METER" "20 100 $DW $DH"
# Through the window manager: a configure request, then the sizing border.
xdotool windowsize "$METER" 1200 "$H"
vd_wait_for 3 geometry_is "$METER" "20 100 1000 $H"
expect_eq "a resize to 1200 px wide ends at 1000 px, left, top and height kept" "20 100 1000 $H" \
  "$(window_geometry "$METER")"
xdotool windowsize "$METER" 300 "$H"
vd_wait_for 3 geometry_is "$METER" "20 100 300 $H"
expect_eq "a resize to 300 px wide is kept" "20 100 300 $H" "$(window_geometry "$METER")"
# A border drag races the window manager's steps against the program's own
# cap; three drags give an over-wide end a fair chance to show.
BORDER_WIDTHS=
for _ in 1 2 3; do
  xdotool windowsize "$METER" 300 "$H"
  vd_wait_for 3 geometry_is "$METER" "20 100 300 $H"
  xdotool mousemove $((20 + 300 - 2)) $((100 + H / 2)) mousedown 1
  for _ in 1 2 3 4 5 6 7 8 9; do
    xdotool mousemove_relative -- 100 0
    sleep 0.03
  done
  xdotool mouseup 1
  vd_wait_for 2 geometry_is "$METER" "20 100 1000 $H"
  sleep 0.3
  BORDER_WIDTHS+="$(window_geometry "$METER" | cut -d' ' -f3) "
done
expect_eq "dragging the right sizing border 900 px outwards ends at 1000 px wide (3 drags)" \
  "1000 1000 1000 " "$BORDER_WIDTHS"
read -r RX RY RW RH < <(window_geometry "$METER")
sleep 1.2 # a tick draws at the new size
vd_screenshot "$WORK/wide.png"
keep_picture "$WORK/wide.png" wide.png
dump_pixels "$WORK/wide.png" "$RX" "$RY" "$RW" "$RH" "$WORK/wide.txt"
expect_eq "the meter fills the widened window: centre line on row $((RH / 2)) across columns 2-$((RW - 1))" 0 \
  "$(count_other_in_row "$WORK/wide.txt" "$CENTRE_LINE" $((RH / 2)) 2 $((RW - 1)))"

# ---- what does not close the meter ----------------------------------------

xdotool windowactivate --sync "$METER" 2>/dev/null
expect_eq "the meter window takes the keyboard focus" "$((METER))" "$(xdotool getwindowfocus)"
xdotool key Return
xdotool key Escape
wmctrl -i -c "$METER"
sleep 1
expect_true "Enter, Esc and a close request leave the meter open" "window gone or process ended" \
  sh -c "xwininfo -id $METER | grep -q IsViewable && kill -0 $METER_PID"

# ---- counted bytes in the daily log --------------------------------------

vd_wait_for 12 day_log_is "$DOWN" "$UP"
expect_true "stats.dat holds the earlier days and today's record: $DOWN bytes downloaded, $UP uploaded (after the next fold)" \
  "file: $(show_day_log)" day_log_is "$DOWN" "$UP"

# Traffic just before Exit has not been folded yet: Exit must save it.
LATE_DOWN=$(counted_bytes 300 2)
LATE_UP=$(counted_bytes 200 1)
udp_send "$NET_PEER_NS" "$NET_METER_ADDRESS" 9000 300 2
udp_send "$NET_METER_NS" "$NET_PEER_ADDRESS" 9001 200 1
sleep 0.3

# ---- Exit ----------------------------------------------------------------

choose_command 5 || fail "the popup menu opens for Exit"
if vd_wait_for 10 sh -c "! kill -0 $METER_PID"; then
  wait "$METER_PID"
  expect_eq "Exit ends the process with status 0" 0 "$?"
  METER_PID=
else
  fail "Exit ends the process (still running after 10 s)"
fi
expect_eq "the tray icon is gone from the tray host" 0 \
  "$(for host in $TRAY_HOST; do xwininfo -tree -id "$host"; done | grep -c '("flowtally" ')"
expect_true "after Exit stats.dat still holds every byte: $((DOWN + LATE_DOWN)) down, $((UP + LATE_UP)) up" \
  "file: $(show_day_log)" day_log_is $((DOWN + LATE_DOWN)) $((UP + LATE_UP))

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
