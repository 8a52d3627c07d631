#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times kavrell-editor.exe under Wine on an Xvfb display of its own (cmake/wine-display-run.sh):
# start to shown window and the slowest clicks, RUNS times each (5), first on the demo drive
# (about 400 units) and then on the largest data the formats allow (32767 units, lists that fill
# all 620 slots), both written to the prefix's drive C: where the editor looks by default.
# Each run starts the editor anew. Needs scripts/windows-build.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
build=build-windows
work=$(mktemp -d)
export KAVRELL_WINEPREFIX=$work/prefix
finish() {
    WINEPREFIX=$work/prefix-desktop wineserver -k 2>/dev/null || true
    rm -rf "$work" "$work-desktop" "$work/prefix-desktop"
}
trap finish EXIT

cp "$build/app/kavrell-editor.exe" "$build/tools/kavrell-window-timing.exe" \
    "$build/tools/kavrell-demo-drive.exe" "$work/"
# Everything runs in one Wine session: a first program makes the prefix, so that its making is
# not timed, then the demo drive is written and the editor timed, then the maximal data.
cat >"$work/timing.bat" <<BAT
@echo off
cd /d Z:${work//\//\\}
echo demo drive:
kavrell-demo-drive.exe C:\\
kavrell-window-timing.exe kavrell-editor.exe $runs
echo maximal data:
kavrell-demo-drive.exe C:\\ 32767 --fill-table
kavrell-window-timing.exe kavrell-editor.exe $runs
BAT
cmake/wine-display-run.sh cmd /c "Z:${work//\//\\}\\timing.bat" 2>&1 | tr -d '\r' | grep -v ':fixme:'
