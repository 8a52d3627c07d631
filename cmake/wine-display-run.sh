#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program that shows windows under Wine, on a virtual display of its own: starts
# Xvfb on a free display number, runs the program through cmake/wine-run.sh inside a Wine
# virtual desktop (so that Wine draws the title bar and its close box), and stops Xvfb and the
# prefix's Wine processes at the end. The prefix is KAVRELL_WINEPREFIX (else
# /tmp/kavrell-wine-<user id>) with "-desktop" added, kept apart from the prefix of the
# programs without windows; a shard of GoogleTest's (GTEST_SHARD_INDEX) adds its number, so
# that shards running side by side never share a desktop. KAVRELL_WINE_DESKTOP sets the screen's size (1280x1024);
# KAVRELL_WINE_DISPLAY_FILE names a file to write the display to, for whoever takes a picture.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v Xvfb >/dev/null || { echo "wine-display-run.sh: Xvfb is not installed (xvfb)" >&2; exit 127; }

size=${KAVRELL_WINE_DESKTOP:-1280x1024}
export KAVRELL_WINE_DESKTOP=$size
export KAVRELL_WINEPREFIX=${KAVRELL_WINEPREFIX:-/tmp/kavrell-wine-$(id -u)}-desktop${GTEST_SHARD_INDEX:+-$GTEST_SHARD_INDEX}

displays=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$displays" 2>/dev/null &
xvfb=$!
finish() {
    WINEPREFIX=$KAVRELL_WINEPREFIX wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -f "$displays"
}
trap finish EXIT
for _ in $(seq 100); do
    [ -s "$displays" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "wine-display-run.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$displays" ] || { echo "wine-display-run.sh: Xvfb gave no display" >&2; exit 1; }
export KAVRELL_WINE_DISPLAY=":$(head -n1 "$displays")"
[ -z "${KAVRELL_WINE_DISPLAY_FILE:-}" ] || echo "$KAVRELL_WINE_DISPLAY" >"$KAVRELL_WINE_DISPLAY_FILE"

status=0
"$here/wine-run.sh" "$@" || status=$?
exit "$status"
