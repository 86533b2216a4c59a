# A Wine of the test's own on a virtual desktop of its own, sourced by the
# Windows tests that run Wine:
#   wine_prefix_of BUILD       fails the test unless BUILD has its Wine prefix
#   wine_desktop_start BUILD   makes $work (removed at exit), starts the
#                              desktop (scripts/virtual-desktop.sh) and a copy
#                              of BUILD's Wine prefix for it, so that Wine's
#                              desktop process has this display
#   failed TEXT...             says "FAIL: TEXT" and sets $fail to 1
#   probe_talk PROBE PHASE PROGRAM ACTION...
#                              runs the probe's PHASE, which puts a window of
#                              its own in front and says "ready"; each time,
#                              once the window manager has focused that window,
#                              answers "focused" and runs ACTION (if any)
_wine_desktop_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/virtual-desktop.sh
source "$_wine_desktop_dir/../../scripts/virtual-desktop.sh"
# shellcheck source=talk.sh
source "$_wine_desktop_dir/talk.sh"
work=
fail=0

failed() { echo "FAIL: $*"; fail=1; }

# The build's Wine prefix, which scripts/ctest-under-wine makes at its first run.
wine_prefix_of() {
  [ -f "$1/wine/system.reg" ] && return 0
  echo "FAIL: $1 has no Wine prefix yet: run its tests with scripts/ctest-under-wine $1"
  exit 1
}

# The probe's window is in front as the window manager sees it once it holds
# the focus: the probe takes the focus it is given at the map, and until then
# that late focus would take the front back from a window brought forward.
_probe_window_focused() {
  local active
  active=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.* # //p')
  [ -n "$active" ] && [ "$((active))" = "$(xdotool search --name '^in front$' | head -n1)" ]
}

probe_talk() {
  local probe=$1 phase=$2 program=$3 line
  shift 3
  talk_start "$work" wine "$probe" "$phase" "$program"
  while IFS= read -r -t 60 line <&"$TALK_OUT"; do
    line=${line%$'\r'}
    echo "$line"
    if [ "$line" = ready ]; then
      vd_wait_for 10 _probe_window_focused || failed "the window manager gave the probe's window no focus"
      # Answered first: a probe that waits for no answer ends once ACTION is done.
      echo focused >&"$TALK_IN"
      "$@"
    fi
  done
  talk_end || fail=1
}

_wine_desktop_cleanup() {
  set +e
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  vd_stop
  rm -rf "$work"
}

wine_desktop_start() {
  local tool
  for tool in Xvfb openbox trayer xdotool xprop import convert compare tesseract wine wineserver; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
  done
  wine_prefix_of "$1"
  work=$(mktemp -d)
  trap _wine_desktop_cleanup EXIT
  vd_start "$work"
  cp -a "$1/wine" "$work/prefix"
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}
