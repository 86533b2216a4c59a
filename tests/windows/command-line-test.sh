#!/usr/bin/env bash
# flowtally.exe's command line under Wine: --help, --version, --report and a
# wrong option end the program with their texts and statuses, written to
# standard output or error when those go to a file or pipe, and to the
# console of cmd.exe when started there (a terminal of the test's own).
#   command-line-test.sh <flowtally.exe> <build folder> <version>
set -euo pipefail

program=$1
build=$(realpath "$2")
version=$3
# shellcheck source=wine-desktop.sh
source "$(dirname "$0")/wine-desktop.sh"
wine_prefix_of "$build"
work=$(mktemp -d)
cleanup() {
  set +e
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$build/wine" "$work/prefix"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Runs the program; $out, $err and $status are what it wrote and returned.
run() {
  status=0
  wine "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
  out=$(tr -d '\r' <"$work/out")
  err=$(tr -d '\r' <"$work/err")
}
expect() { # WHAT STATUS OUT ERR
  if [ "$status" = "$2" ] && [ "$out" = "$3" ] && [ "$err" = "$4" ]; then
    echo "ok: $1"
  else
    failed "$1: status $status, out '$out', err '$err'"
  fi
}

run --version
expect "--version" 0 "Flowtally $version" ""
run --help
[ "$status" = 0 ] && [ "$(head -n1 <<<"$out")" = "Usage: flowtally [OPTION]" ] && [ -z "$err" ] &&
  echo "ok: --help" || failed "--help: status $status, out '$out', err '$err'"
# Only what the Windows program does: its two ways of counting, the help page beside it.
grep -q -- '--capture=raw|counters' <<<"$out" || failed "--help does not name Windows' ways of counting"
grep -q -- '--capture=kernel\|-platform' <<<"$out" && failed "--help names an option the Windows program refuses"
grep -q 'See help.html beside flowtally.exe' <<<"$out" || failed "--help does not point to help.html"
try_help=$'\nTry \'flowtally --help\' for more information.'
run --capture=ring
expect "a way of counting of Linux's" 2 "" "flowtally: --capture takes 'raw' or 'counters', not 'ring'$try_help"
run --verbose --capture
expect "--capture without its value" 2 "" "flowtally: --capture needs 'raw' or 'counters'$try_help"
run --capture=raw --capture counters
expect "--capture twice" 2 "" "flowtally: option '--capture' is given twice$try_help"
run --verbose=1
expect "--verbose with a value" 2 "" "flowtally: unrecognized option '--verbose=1'$try_help"

# The report reads the data folder, %APPDATA%\Flowtally.
app_data=$(winepath -u "$(wine cmd.exe /c echo %APPDATA% | tr -d '\r')")
log_name=$(winepath -w "$app_data/Flowtally/stats.dat" | tr -d '\r')
run --report days
expect "--report without a log" 1 "" "No daily traffic log: $log_name does not exist."
mkdir -p "$app_data/Flowtally"
printf '2024-03-04 7.34003e+008 1.57286e+007\r\r\n2024-03-05 987654 5.24288e+006\r\r\n' >"$app_data/Flowtally/stats.dat"
run --report days --format csv
expect "--report days --format csv" 0 $'date,downloaded,uploaded\n2024-03-04,734003000,15728600\n2024-03-05,987654,5242880' ""

# From cmd.exe on a terminal: the console draws the text, spaces as cursor moves.
# The terminal stays until every process of the prefix has ended: the console
# (conhost) may draw the program's text after cmd.exe has gone, and a session
# that ended with cmd.exe would lose it.
on_console=$(cd "$(dirname "$program")" &&
  timeout 60 script -qec "wine cmd.exe /c $(basename "$program") --version; wineserver -w" /dev/null </dev/null |
    sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r\n ' || true)
[ "$on_console" = "Flowtally${version}" ] && echo "ok: --version on cmd.exe's console" ||
  failed "--version on cmd.exe's console reads '$on_console'"
[ "$fail" -eq 0 ] && echo "ok: the command line"
exit "$fail"
