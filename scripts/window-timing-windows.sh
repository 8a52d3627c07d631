#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times kavrell-editor.exe under Wine on an Xvfb display of its own (cmake/wine-display-run.sh):
# start to shown window and the slowest clicks, RUNS times each (5), first on the demo drive
# (about 400 units) and then on the largest data the formats allow (32767 units, lists that fill
# all 620 slots), both written to the prefix's drive C: where the editor looks by default.
# Each run starts the editor anew. Needs scripts/windows-build.sh first.
#
#   scripts/window-timing-windows.sh [EDITOR.exe ...]
#
# times build-windows' editor, or each editor named (another build of it, to compare), one
# after the other on each drive. Then, when build-bench/ holds the benchmarks of every click
# (scripts/bench.sh), the Qt window's same clicks are measured right after, for the ratio of
# the two windows on the same machine in the same minutes.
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

editors=("$@")
[ ${#editors[@]} -gt 0 ] || editors=("$build/app/kavrell-editor.exe")
cp "$build/tools/kavrell-window-timing.exe" "$build/tools/kavrell-demo-drive.exe" "$work/"
timings=""
for at in "${!editors[@]}"; do
    cp "${editors[$at]}" "$work/editor-$at.exe"
    timings+="echo editor ${editors[$at]}:"$'\n'"kavrell-window-timing.exe editor-$at.exe $runs"$'\n'
done
# Everything runs in one Wine session: a first program makes the prefix, so that its making is
# not timed, then the demo drive is written and the editor timed, then the maximal data.
cat >"$work/timing.bat" <<BAT
@echo off
cd /d Z:${work//\//\\}
echo demo drive:
kavrell-demo-drive.exe C:\\
${timings}
echo maximal data:
kavrell-demo-drive.exe C:\\ 32767 --fill-table
${timings}
BAT
cmake/wine-display-run.sh cmd /c "Z:${work//\//\\}\\timing.bat" 2>&1 | tr -d '\r' | grep -v ':fixme:'

bench=build-bench/bench/kavrell-bench
[ -x "$bench" ] || exit 0
echo "The Qt window's same clicks (with its view), $bench:"
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_color=false \
    --benchmark_filter='^(List Equipment Units|List Units in Game|Read Files)/(demo|maximal)/view/' |
    sed 's/\x1b\[[0-9;]*m//g' | grep '/view'
