#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders kavrell-editor.exe's window as Wine draws it, as it is at start, to
# docs/window-windows.png: the editor runs under Wine on an Xvfb display of its own
# (cmake/wine-display-run.sh), and ImageMagick's import takes the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows
command -v import >/dev/null || { echo "window-picture-windows.sh: needs ImageMagick (import)" >&2; exit 1; }
WINDOWS_TESTS=0 scripts/windows-build.sh

work=$(mktemp -d)
export KAVRELL_WINEPREFIX=$work/prefix
export KAVRELL_WINE_DISPLAY_FILE=$work/display
# The window opens with its client area 34 by 58 pixels from the screen's corner at 96 DPI;
# the desktop is a little larger than the window with its frame.
export KAVRELL_WINE_DESKTOP=760x540
cmake/wine-display-run.sh build-windows/app/kavrell-editor.exe &
runner=$!
finish() {
    kill "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    rm -rf "$work" "$work-desktop"
}
trap finish EXIT

for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
display=$(cat "$work/display")
# The window is up once the picture stops changing.
previous=""
for _ in $(seq 60); do
    sleep 1
    import -display "$display" -window root "$work/shot.png" 2>/dev/null || continue
    now=$(md5sum <"$work/shot.png")
    [ "$now" = "$previous" ] && [ "$(stat -c %s "$work/shot.png")" -gt 20000 ] && break
    previous=$now
done
# The window with its frame: from just left of and above its client area.
convert "$work/shot.png" -crop 720x516+28+10 +repage docs/window-windows.png
echo "Wrote docs/window-windows.png"
