#!/usr/bin/env bash
# The installer under Wine, silent (/S) as an administrator's scripts run it:
# it installs for the user alone, the installed program starts, and the
# uninstaller leaves nothing of it but the user's data folder.
#   installer-test.sh <setup.exe> <meter_window_probe.exe> <build folder>
set -euo pipefail

setup=$1
probe=$2
build=$(realpath "$3")
# shellcheck source=wine-desktop.sh
source "$(dirname "$0")/wine-desktop.sh"
wine_desktop_start "$build"

user_folder=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData | grep -v /Public/ | head -n1)
installed="$user_folder/Local/Programs/Flowtally"
start_menu="$user_folder/Roaming/Microsoft/Windows/Start Menu/Programs"
data_folder="$user_folder/Roaming/Flowtally"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Flowtally'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
registry_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }

echo "== a silent install"
wine "$setup" /S || failed "the installer ended with status $?"
for file in flowtally.exe help.html uninstall.exe; do
  [ -f "$installed/$file" ] || failed "$file is not installed in $installed"
done
[ -f "$start_menu/Flowtally.lnk" ] || failed "no Start menu entry"
[ "$(registry_value "$uninstall_key" DisplayName)" = Flowtally ] || failed "not in the list of programs"
[ "$(registry_value "$uninstall_key" UninstallString)" = "\"C:\\users\\$(basename "$(dirname "$user_folder")")\\AppData\\Local\\Programs\\Flowtally\\uninstall.exe\"" ] ||
  failed "the uninstaller is registered as: $(registry_value "$uninstall_key" UninstallString)"
# Nothing beyond the user's own: the machine's list of programs stays as it was.
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Flowtally' >/dev/null 2>&1 &&
  failed "the installer wrote the machine's list of programs"

echo "== the installed program starts"
wine "$installed/flowtally.exe" &
meter_pid=$!
wine "$probe" exit "$installed/flowtally.exe" | tr -d '\r' || fail=1
wait "$meter_pid" || failed "the installed program ended with status $?"
[ -d "$data_folder" ] || failed "the installed program made no data folder"
# What a user's run leaves beside the program: the account and the Run value.
printf '2026-12-24 1000 2000\r\r\n' >"$data_folder/stats.dat"
wine reg add "$run_key" /v Flowtally /d "\"C:\\Flowtally\\flowtally.exe\"" /f >/dev/null 2>&1

echo "== a silent uninstall"
wine "$installed/uninstall.exe" /S || failed "the uninstaller ended with status $?"
# The uninstaller runs on from a copy of itself, which removes the folder.
vd_wait_for 60 test ! -e "$installed" || failed "the program's folder stays: $(ls -A "$installed" | tr '\n' ' ')"
[ ! -e "$start_menu/Flowtally.lnk" ] || failed "the Start menu entry stays"
wine reg query "$uninstall_key" >/dev/null 2>&1 && failed "the list of programs still holds Flowtally"
[ -z "$(registry_value "$run_key" Flowtally)" ] || failed "the Run value stays"
[ "$(cat "$data_folder/stats.dat" 2>/dev/null)" = $'2026-12-24 1000 2000\r\r' ] || failed "the data folder was touched"
[ "$fail" -eq 0 ] && echo "ok: installed, started and uninstalled for the user alone"
exit "$fail"
