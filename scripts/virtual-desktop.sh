# A virtual X11 desktop as a user's session has one: an X server (Xvfb), a
# window manager that follows the EWMH conventions (openbox) and a tray host
# (trayer) in a strip along the bottom edge that the work area leaves out.
# Sourced by scripts/run-meter and the end-to-end test; it sets no options of
# its own in the shell that sources it.
#
#   vd_start DIR      starts the desktop, its logs in DIR; sets VD_DISPLAY (":N")
#   vd_stop           stops what vd_start started, newest first; safe to call twice
#   vd_screenshot F   saves the whole screen as the picture F (PNG by its name)
#   vd_wait_for SECS COMMAND...   runs COMMAND until it succeeds, at most SECS seconds

VD_WIDTH=1280
VD_HEIGHT=800
VD_TRAY_HEIGHT=24
VD_DISPLAY=
VD_PIDS=()

vd_wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

_vd_has_wm() { xprop -display "$VD_DISPLAY" -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
_vd_has_tray() { xdotool search --class '^trayer$' >/dev/null; }

# Each step waits for its state; the bounds only name a desktop that never comes,
# and a busy two-CPU machine takes seconds to start one.
vd_start() {
  local dir=$1
  local number_file="$dir/display-number"
  : >"$number_file"
  # -displayfd lets the server take the first free display number itself.
  Xvfb -displayfd 3 -screen 0 "${VD_WIDTH}x${VD_HEIGHT}x24" -dpi 96 -nolisten tcp -noreset \
    3>"$number_file" >"$dir/xvfb.log" 2>&1 &
  VD_PIDS+=($!)
  if ! vd_wait_for 30 test -s "$number_file"; then
    echo "virtual desktop: Xvfb did not start (see $dir/xvfb.log)" >&2
    return 1
  fi
  VD_DISPLAY=":$(head -n1 "$number_file")"
  export DISPLAY=$VD_DISPLAY

  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  VD_PIDS+=($!)
  if ! vd_wait_for 30 _vd_has_wm; then
    echo "virtual desktop: openbox did not start (see $dir/openbox.log)" >&2
    return 1
  fi

  # A bottom strip that reserves its height, as a panel does: the work area ends above it.
  trayer --edge bottom --align left --widthtype percent --width 50 --height "$VD_TRAY_HEIGHT" \
    --SetDockType true --SetPartialStrut true --transparent false \
    >"$dir/trayer.log" 2>&1 &
  VD_PIDS+=($!)
  if ! vd_wait_for 30 _vd_has_tray; then
    echo "virtual desktop: trayer did not start (see $dir/trayer.log)" >&2
    return 1
  fi
  # The tray selection is taken before the strip is mapped; the work area follows the strut.
  if ! vd_wait_for 30 sh -c "xprop -root _NET_WORKAREA | grep -q ', $((VD_HEIGHT - VD_TRAY_HEIGHT))'"; then
    echo "virtual desktop: the work area does not leave out the tray strip" >&2
    return 1
  fi
}

vd_stop() {
  local index pid
  for ((index = ${#VD_PIDS[@]} - 1; index >= 0; index--)); do
    pid=${VD_PIDS[index]}
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  done
  VD_PIDS=()
  VD_DISPLAY=
}

vd_screenshot() {
  import -display "$VD_DISPLAY" -window root "$1"
}
