#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts the editor on a synthetic demo game drive.
#
# The editor's default paths (c:\kv\dat\kavrequp.eqp, c:\kv\exe\kavrell.exe) resolve below
# the Wine prefix in WINEPREFIX. Without a WINEPREFIX of your own, the demo drive in demo/wine
# is created once and used; the list files of the full editor go to demo/work.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh editor
# Only the editor and the demo drive generator: the tests, kavrell-data and the picture and
# timing tools are for other jobs and would double the time to a window.
cmake --preset linux -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset linux --target kavrell-editor kavrell-demo-drive
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$PWD/demo/wine"
    [ -f "$WINEPREFIX/dosdevices/c:/kv/exe/kavrell.exe" ] ||
        build/tools/kavrell-demo-drive "$WINEPREFIX"
fi
mkdir -p demo/work
cd demo/work
exec ../../build/app/kavrell-editor
