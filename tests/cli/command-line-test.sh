#!/usr/bin/env bash
# The program's command line, run without any display: each option's exit
# status, the stream it writes to and its text. None of them may start a meter
# or need a window system.
#   command-line-test.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# check ARGUMENTS STATUS STREAM TEXT: STREAM (stdout or stderr) holds TEXT as a
# whole line, the other stream stays empty.
check() {
  local arguments=$1 status=$2 stream=$3 text=$4 actual other
  # shellcheck disable=SC2086 # the arguments are split on purpose
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" $arguments \
    >"$work/stdout" 2>"$work/stderr"
  actual=$?
  [ "$stream" = stdout ] && other=stderr || other=stdout
  if [ "$actual" -ne "$status" ]; then
    echo "FAIL flowtally $arguments: status $actual, expected $status"; failures=$((failures + 1))
  elif ! grep -qxF -- "$text" "$work/$stream"; then
    echo "FAIL flowtally $arguments: $stream lacks the line '$text':"; cat "$work/$stream"
    failures=$((failures + 1))
  elif [ -s "$work/$other" ]; then
    echo "FAIL flowtally $arguments: $other is not empty:"; cat "$work/$other"
    failures=$((failures + 1))
  else
    echo "ok   flowtally $arguments: $status, $stream '$text'"
  fi
}

check "--help"           0 stdout "Usage: flowtally [OPTION]"
check "-h"               0 stdout "  -V, --version  show the version and exit"
check "--help"           0 stdout "      --report days|months [--format text|csv|json]"
check "--version"        0 stdout "Flowtally 1.0"
check "-V"               0 stdout "Flowtally 1.0"
check "-style=fusion -V" 0 stdout "Flowtally 1.0"
check "-session x -V"    0 stdout "Flowtally 1.0"
check "--verbose -V"     0 stdout "Flowtally 1.0"
check "--bogus"          2 stderr "flowtally: unrecognized option '--bogus'"
check "-x"               2 stderr "Try 'flowtally --help' for more information."
check "stray"            2 stderr "flowtally: unexpected argument 'stray'"
check "--version stray"  2 stderr "flowtally: unexpected argument 'stray'"
check "--help --bogus"   2 stderr "flowtally: unrecognized option '--bogus'"
check "-platform=bogus"  2 stderr "flowtally: unrecognized option '-platform=bogus': Qt takes the value of '-platform' as the next argument"
check "--capture=ring --capture=kernel" 2 stderr "flowtally: option '--capture' is given twice"
check "stray --version"  2 stderr "flowtally: unexpected argument 'stray'"
check "-platform"        2 stderr "flowtally: option '-platform' requires an argument"
check "--help"           0 stdout "      --capture=kernel|ring|socket"
check "--capture=ring -V" 0 stdout "Flowtally 1.0"
check "--capture kernel -V" 0 stdout "Flowtally 1.0"
check "--capture=tap"    2 stderr "flowtally: --capture takes 'kernel', 'ring' or 'socket', not 'tap'"
check "--capture="       2 stderr "flowtally: --capture takes 'kernel', 'ring' or 'socket', not ''"
check "--capture"        2 stderr "flowtally: --capture needs 'kernel', 'ring' or 'socket'"
check "--report"         2 stderr "flowtally: --report needs 'days' or 'months'"
check "--report weeks"   2 stderr "flowtally: --report takes 'days' or 'months', not 'weeks'"

# The report reads the data folder's log ($APPDATA/Flowtally here) and
# creates nothing: without a log it says so, and the folder stays missing.
export APPDATA="$work/appdata"
check "--report days"    1 stderr "No daily traffic log: $APPDATA/Flowtally/stats.dat does not exist."
[ -e "$APPDATA" ] && { echo "FAIL flowtally --report created $APPDATA"; failures=$((failures + 1)); }
mkdir -p "$APPDATA/Flowtally"
printf '2024-03-04 7.34003e+008 1.57286e+007\r\r\n2024-03-05 987654 5.24288e+006\r\r\n' \
  >"$APPDATA/Flowtally/stats.dat"
check "--report days --format csv"    0 stdout "2024-03-05,987654,5242880"
check "--report=months --format json" 0 stdout '  {"month": "2024-03", "label": "March 2024", "first": "2024-03-01", "last": "2024-03-31", "downloaded": 734990654, "uploaded": 20971480}'
check "--report months"               0 stdout "March 2024  700.94 Mbytes  20.00 Mbytes"
check "--report months"               0 stdout "Total       700.94 Mbytes  20.00 Mbytes"
if [ "$(ls -A "$APPDATA/Flowtally")" != stats.dat ]; then
  echo "FAIL flowtally --report left files beside the log:"; ls -A "$APPDATA/Flowtally"
  failures=$((failures + 1))
fi
# With a billing day in flowtally.ini the months are its periods.
printf '[General]\nmonthStartDay=5\n' >"$APPDATA/Flowtally/flowtally.ini"
check "--report months --format csv" 0 stdout "2024-02,2024-02-05 to 2024-03-04,2024-02-05,2024-03-04,734003000,15728600"
check "--report months --format csv" 0 stdout "2024-03,2024-03-05 to 2024-04-04,2024-03-05,2024-04-04,987654,5242880"
unset APPDATA

# A relative APPDATA would name a folder wherever the program is started: it
# is said and taken as not set.
APPDATA=relative HOME="$work/home" XDG_DATA_HOME="" \
  check "--report days" 1 stderr "flowtally: APPDATA is not an absolute path, taken as not set: relative"

# The meter itself needs a display: without one, with DISPLAY naming no X
# server (here or over TCP), or WAYLAND_DISPLAY no compositor, it says so in
# one line and ends with status 1, before it writes anything.
export APPDATA="$work/no-display"
check "" 1 stderr "flowtally: the meter needs a display, and neither DISPLAY nor WAYLAND_DISPLAY names one that answers"
mkdir -m 700 "$work/runtime"
for session in "DISPLAY=:9999" "DISPLAY=127.0.0.1:57" "WAYLAND_DISPLAY=wayland-9" "QT_QPA_PLATFORM=wayland"; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" "$session" \
    timeout 10 "$program" >"$work/stdout" 2>"$work/stderr"
  status=$?
  if [ "$status" -ne 1 ] || [ "$(wc -l <"$work/stderr")" -ne 1 ] || ! grep -q "needs a display" "$work/stderr"; then
    echo "FAIL flowtally with $session: status $status, standard error:"; cat "$work/stderr"
    failures=$((failures + 1))
  else
    echo "ok   flowtally with $session: 1, $(cat "$work/stderr")"
  fi
done
[ -e "$APPDATA" ] && { echo "FAIL flowtally without a display created $APPDATA"; failures=$((failures + 1)); }
unset APPDATA

# The version is exactly one line.
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version >"$work/stdout"
if [ "$(wc -l <"$work/stdout")" -ne 1 ]; then
  echo "FAIL flowtally --version printed more than one line:"; cat "$work/stdout"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
