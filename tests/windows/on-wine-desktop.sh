#!/usr/bin/env bash
# Runs a Windows program under a Wine of its own on a virtual desktop of its own:
#   on-wine-desktop.sh <build folder> <program.exe> [arguments...]
set -euo pipefail
build=$(realpath "$1")
shift
# shellcheck source=wine-desktop.sh
source "$(dirname "$0")/wine-desktop.sh"
wine_desktop_start "$build"
wine "$@"
