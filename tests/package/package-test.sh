#!/usr/bin/env bash
# The Debian package as a user gets it: its files and control fields, lintian,
# then installed on this machine with apt-get, run, checked, purged, and
# nothing of it left behind. Needs root; changes the machine's package set
# for the few seconds it runs, so it refuses to run where flowtally is
# already installed.
#   package-test.sh BUILD_FOLDER
set -euo pipefail
build=$1
arch=$(dpkg --print-architecture)
deb=$(realpath "$build/flowtally_1.0_${arch}.deb")
helper=/usr/libexec/flowtally/flowtally-capture
desktop=/usr/share/applications/io.github.flowtally.desktop
metainfo=/usr/share/metainfo/io.github.flowtally.metainfo.xml
apt_options=(-y -qq -o DPkg::Lock::Timeout=120)

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

[ "$(id -u)" -eq 0 ] || { echo "package-test: needs root (it installs the package)" >&2; exit 1; }
[ -f "$deb" ] || { echo "package-test: $deb is missing; run make package" >&2; exit 1; }
if dpkg-query -W -f='${db:Status-Status}' flowtally 2>/dev/null | grep -qv '^not-installed$'; then
  echo "package-test: flowtally is installed on this machine already; not touching it" >&2
  exit 1
fi

work=$(mktemp -d)
installed=false
cleanup() {
  if $installed; then
    DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_options[@]}" flowtally >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- The package file -------------------------------------------------------
# Every file, with its mode, exactly.
expected_files="-rwxr-xr-x ./usr/bin/flowtally
-rwxr-xr-x .$helper
-rw-r--r-- .$desktop
-rw-r--r-- .$metainfo
-rw-r--r-- ./usr/share/doc/flowtally/changelog.gz
-rw-r--r-- ./usr/share/doc/flowtally/copyright
-rw-r--r-- ./usr/share/flowtally/help.html
-rw-r--r-- ./usr/share/man/man1/flowtally.1.gz
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/flowtally.svg"
for size in 16 22 24 32 48 64 128 256; do
  expected_files+=$'\n'"-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/flowtally.png"
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort >"$work/files"
sort <<<"$expected_files" >"$work/expected"
if diff -u "$work/expected" "$work/files" >"$work/files.diff"; then
  ok "file list: $(wc -l <"$work/files") files, as expected"
else
  fail "file list differs (- expected, + in the package):"; cat "$work/files.diff"
fi
dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = 1; print } END { exit bad }' >"$work/owners" ||
  { fail "files not owned by root:"; cat "$work/owners"; }

field() { dpkg-deb -f "$deb" "$1"; }
check_field() { # NAME EXTENDED-REGEX
  if field "$1" | grep -Eq -- "$2"; then ok "control $1 matches /$2/"; else fail "control $1 is '$(field "$1")', expected /$2/"; fi
}
check_field Package '^flowtally$'
check_field Version '^1\.0$'
check_field Architecture "^${arch}$"
check_field Section '^net$'
check_field Maintainer '^[^<]+ <[^>]+@[^>]+>$'
# From the shared-library scan: the C and C++ libraries and Qt's widgets.
check_field Depends '(^|, )libc6 \(>= [0-9.]+\)'
check_field Depends '(^|, )libstdc\+\+6 \(>= [0-9]+\)'
check_field Depends '(^|, )libqt6widgets6 \(>= 6\.[0-9.]+\)'
# The maintainer script grants the helper's capabilities with setcap.
check_field Depends '(^|, )libcap2-bin(,|$)'

dpkg-deb -e "$deb" "$work/control"
[ -x "$work/control/postinst" ] && ok "postinst is executable" || fail "postinst missing or not executable"
# Without setcap the maintainer script says what to do and does not fail the installation.
if env PATH=/nonexistent /bin/sh "$work/control/postinst" configure 2>"$work/postinst.err" &&
  grep -q "setcap was not found (package libcap2-bin)" "$work/postinst.err" &&
  grep -q "setcap cap_net_raw,cap_bpf+ep $helper" "$work/postinst.err"; then
  ok "postinst without setcap: a clear message, status 0"
else
  fail "postinst without setcap:"; cat "$work/postinst.err"
fi

lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || true
if grep -q '^[EW]:' "$work/lintian"; then
  fail "lintian reports errors or warnings:"; cat "$work/lintian"
else
  ok "lintian: no error, no warning"
fi

# Both programs built hardened as Debian builds them: position-independent,
# relocations read-only from the start (relro, bind now), stack protector,
# fortified calls.
dpkg-deb -x "$deb" "$work/unpacked"
for program in usr/bin/flowtally "${helper#/}"; do
  elf="$work/unpacked/$program"
  headers=$(readelf -W -h -l -d "$elf")
  symbols=$(readelf -W --dyn-syms "$elf")
  missing=()
  grep -q 'Type: *DYN' <<<"$headers" || missing+=(PIE)
  grep -q 'GNU_RELRO' <<<"$headers" || missing+=(relro)
  grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$headers" || missing+=("bind now")
  grep -q '__stack_chk_fail' <<<"$symbols" || missing+=("stack protector")
  grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || missing+=(fortify)
  [ ${#missing[@]} -eq 0 ] && ok "$program is hardened" || fail "$program lacks: ${missing[*]}"
done

# --- Installed --------------------------------------------------------------
DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install ./$(basename "$deb")"; exit 1; }
installed=true
ok "installed with apt-get"

version=$(env -u DISPLAY -u WAYLAND_DISPLAY flowtally --version 2>&1) || true
[ "$(command -v flowtally)" = /usr/bin/flowtally ] && [ "$version" = "Flowtally 1.0" ] &&
  ok "installed flowtally --version: $version" || fail "installed flowtally --version said '$version'"

getcap "$helper" 2>/dev/null | grep -q 'cap_net_raw,cap_bpf[=+]ep' && ok "helper: $(getcap "$helper")" ||
  fail "the helper lacks cap_net_raw or cap_bpf: '$(getcap "$helper" 2>&1)'"
[ -z "$(getcap /usr/bin/flowtally)" ] && ok "the program holds no capability" ||
  fail "the program holds a capability: $(getcap /usr/bin/flowtally)"

desktop-file-validate "$desktop" && ok "desktop file valid" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 && ok "metainfo valid" ||
  { fail "appstreamcli validate $metainfo:"; cat "$work/appstream"; }
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  /usr/share/man/man1/flowtally.1.gz 2>&1 >/dev/null)
[ -z "$man_warnings" ] && ok "manual page renders cleanly" || fail "manual page: $man_warnings"

# The installed meter as an ordinary user counts through the installed helper:
# offscreen (no display needed), watching loopback, datagrams sent to itself.
user_id=65534 datagrams=20 payload=1000
user_home="$work/user"
mkdir -p "$user_home/Flowtally" "$user_home/runtime"
printf '16777343 0' >"$user_home/Flowtally/conf01.dat"
chown -R "$user_id:$user_id" "$user_home"
chmod 700 "$user_home/runtime"
chmod 755 "$work"
setpriv --reuid="$user_id" --regid="$user_id" --clear-groups \
  env -i PATH=/usr/bin:/bin HOME="$user_home" APPDATA="$user_home" XDG_CONFIG_HOME="$user_home" \
  XDG_RUNTIME_DIR="$user_home/runtime" QT_QPA_PLATFORM=offscreen \
  flowtally >"$work/meter.log" 2>&1 &
meter_pid=$!
sleep 2  # start-up and the helper's hand-over
# It counts on counts alone: no packet socket in the meter, its helper keeps it.
packet_sockets() { # PID: the packet sockets among its descriptors
  local inodes
  inodes=$(awk 'NR > 1 { print "socket:[" $NF "]" }' "/proc/$1/net/packet")
  for fd in /proc/"$1"/fd/*; do readlink "$fd"; done | grep -Fxc -f <(echo "$inodes") || true
}
meter_sockets=$(packet_sockets "$meter_pid")
# The meter's own helper: other helpers of that user may run on a shared machine.
helper_pid=$(pgrep -P "$meter_pid" -x flowtally-captu || true)
if [ "$meter_sockets" = 0 ] && [ -n "$helper_pid" ] && [ "$(packet_sockets "$helper_pid")" = 1 ]; then
  ok "the meter holds no packet socket; its helper ($helper_pid) keeps one"
else
  fail "packet sockets: the meter holds ${meter_sockets}, the helper '${helper_pid}'"
fi
for ((i = 0; i < datagrams; i++)); do
  head -c "$payload" /dev/zero | socat -u - UDP4-SENDTO:127.0.0.1:9,bind=127.0.0.1
done
sleep 1.5  # the kernel hands the capture ring's blocks over within a second
kill -TERM "$meter_pid"
wait "$meter_pid"; meter_status=$?
uploaded=$(awk '{ total += $3 } END { printf "%d", total }' "$user_home/Flowtally/stats.dat" 2>/dev/null)
least=$((datagrams * (payload + 8 + 20 + 14)))
if [ "$meter_status" -eq 0 ] && [ "${uploaded:-0}" -ge "$least" ]; then
  ok "installed meter as an ordinary user counted $uploaded bytes (at least $least sent)"
else
  fail "installed meter as an ordinary user: status $meter_status, counted '${uploaded:-}' of at least $least:"
  cat "$work/meter.log"
fi

# --- Purged -----------------------------------------------------------------
installed_files=$(dpkg -L flowtally)
DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_options[@]}" flowtally >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get purge flowtally"; }
installed=false
state=$(dpkg-query -W -f='${db:Status-Status}' flowtally 2>/dev/null || echo not-installed)
[ "$state" = not-installed ] && ok "purged: dpkg knows nothing of it" || fail "after purge dpkg says '$state'"
left=()
while IFS= read -r path; do
  case "$path" in
    */flowtally* | */io.github.flowtally*) [ -e "$path" ] && left+=("$path") ;;
  esac
done <<<"$installed_files"
[ ${#left[@]} -eq 0 ] && ok "nothing left behind" || fail "left behind: ${left[*]}"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "package test passed"
