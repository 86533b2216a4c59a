#!/usr/bin/env bash
# The built meter in a Wayland session: a headless weston compositor with
# Xwayland. With Xwayland there the meter must choose it on its own (an X11
# window appears on weston's X display); without it, it runs natively and says
# once what cannot work. Each time it starts, shows its window and ends in order
# on SIGTERM with status 0, having saved its daily log.
#   wayland-session-test.sh PROGRAM
# Skipped (status 77) when weston or Xwayland is not installed.
set -uo pipefail

PROGRAM=$(realpath "${1:?usage: wayland-session-test.sh PROGRAM}")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/../../scripts/virtual-desktop.sh"  # vd_wait_for
for tool in weston Xwayland xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing; run scripts/install-deps"; exit 77; }
done

FAILED=0
pass() { echo "ok   - $*"; }
fail() { echo "FAIL - $*"; FAILED=$((FAILED + 1)); }

WORK=$(mktemp -d /tmp/flowtally-wayland.XXXXXX)
WESTON_PID=
METER_PID=
cleanup() {
  local pid
  for pid in $METER_PID $WESTON_PID; do
    kill "$pid" 2>/dev/null && { vd_wait_for 5 sh -c "! kill -0 $pid" || kill -KILL "$pid"; }
    wait "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# A session of our own: runtime folder, compositor socket, X display.
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
SOCKET="flowtally-test-$$"
weston --backend=headless-backend.so --socket="$SOCKET" --xwayland --idle-time=0 \
  --log="$WORK/weston.log" >/dev/null 2>&1 &
WESTON_PID=$!
if ! vd_wait_for 15 grep -q 'xserver listening on display' "$WORK/weston.log"; then
  echo "FAIL - weston with Xwayland did not start:"; cat "$WORK/weston.log"; exit 1
fi
X_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log" | head -n1)
echo "weston on $SOCKET, Xwayland on $X_DISPLAY"

# run_meter NAME ENV...: starts the meter in the session with a data folder of
# its own, watching loopback; its standard error goes to $WORK/NAME.err. The
# session type is what a Wayland login sets, and what makes Qt alone go native.
run_meter() {
  local name=$1
  shift
  mkdir -p "$WORK/$name/Flowtally"
  printf '16777343 0' >"$WORK/$name/Flowtally/conf01.dat"
  env -u QT_QPA_PLATFORM -u DISPLAY XDG_SESSION_TYPE=wayland APPDATA="$WORK/$name" XDG_CONFIG_HOME="$WORK/$name" \
    WAYLAND_DISPLAY="$SOCKET" "$@" "$PROGRAM" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  METER_PID=$!
}

# end_meter NAME: SIGTERM, then an orderly end: status 0 and the log saved.
end_meter() {
  local name=$1 status
  kill -TERM "$METER_PID"
  if vd_wait_for 10 sh -c "! kill -0 $METER_PID"; then
    wait "$METER_PID"; status=$?
    [ "$status" -eq 0 ] && pass "$name: ended with status 0 on SIGTERM" ||
      { fail "$name: ended with status $status"; cat "$WORK/$name.err"; }
  else
    fail "$name: still running 10 s after SIGTERM"
  fi
  METER_PID=
  [ -f "$WORK/$name/Flowtally/stats.dat" ] && pass "$name: the daily log was saved" ||
    fail "$name: no stats.dat after the end"
}

# --- Xwayland there: the meter runs on it ----------------------------------
run_meter xwayland DISPLAY="$X_DISPLAY"
if vd_wait_for 15 env DISPLAY="$X_DISPLAY" xdotool search --onlyvisible --pid "$METER_PID" --name '^Flowtally$'; then
  pass "xwayland: the meter window shows on Xwayland ($X_DISPLAY)"
else
  fail "xwayland: no meter window on $X_DISPLAY"; cat "$WORK/xwayland.err"
fi
grep -q 'running natively on Wayland' "$WORK/xwayland.err" &&
  fail "xwayland: said it runs natively" || pass "xwayland: no notice about native Wayland"
end_meter xwayland

# --- No Xwayland: native, with one line on what cannot work ----------------
# WAYLAND_DEBUG shows the surface the meter hands the compositor. In a sanitized
# build the graphics driver's memory is told apart only by a full stack.
run_meter native WAYLAND_DEBUG=client LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0"
if vd_wait_for 15 grep -q 'xdg_toplevel@[0-9]*.set_title("Flowtally")' "$WORK/native.err" &&
  vd_wait_for 10 grep -q 'wl_surface@[0-9]*.attach(wl_buffer@' "$WORK/native.err"; then
  pass "native: the meter window shows on Wayland"
else
  fail "native: no meter surface was shown"; grep -v '^\[' "$WORK/native.err" | tail -20
fi
notices=$(grep -c '^flowtally: no Xwayland, running natively on Wayland' "$WORK/native.err")
[ "$notices" -eq 1 ] && pass "native: said once what cannot work" || fail "native: the notice came $notices times"
end_meter native

[ "$FAILED" -eq 0 ] || { echo "$FAILED failed"; exit 1; }
echo "wayland session test passed"
