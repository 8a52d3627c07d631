#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine, without a display and without a word from Wine itself: the
# emulator of the Windows build (cmake/mingw-w64-x86_64.cmake), through which CTest runs the
# tests. The Wine prefix is KAVRELL_WINEPREFIX, or /tmp/kavrell-wine-<user id>; never the
# WINEPREFIX of the environment, which may be the player's game installation. The prefix is
# made on first use (that takes a few seconds).
# A program that shows windows gets a display only when asked: KAVRELL_WINE_DISPLAY names it,
# and KAVRELL_WINE_DESKTOP (a size, 1280x1024) sets the prefix to draw every window inside one
# virtual desktop of that size, where Wine draws the title bars and their close boxes itself
# (cmake/wine-display-run.sh sets both).
set -euo pipefail

prefix=${KAVRELL_WINEPREFIX:-/tmp/kavrell-wine-$(id -u)}
export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No offer to install Wine's .NET and HTML engines into a new prefix: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ -n "${KAVRELL_WINE_DISPLAY:-}" ]; then
    export DISPLAY=$KAVRELL_WINE_DISPLAY
fi

wine=""
for candidate in wine wine64 /usr/lib/wine/wine64; do
    if command -v "$candidate" >/dev/null; then
        wine=$(command -v "$candidate")
        break
    fi
done
[ -n "$wine" ] || { echo "wine-run.sh: Wine is not installed (wine, wine64)" >&2; exit 127; }

# Wine's server stays up for a minute after the last program ends, so that each test does not
# start Wine anew (seconds each); the first call starts it, later ones find it running.
wineserver=""
for candidate in wineserver /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver; do
    if command -v "$candidate" >/dev/null; then
        wineserver=$(command -v "$candidate")
        break
    fi
done
mkdir -p "$prefix"
[ -z "$wineserver" ] || "$wineserver" -p60 >/dev/null 2>&1 || true

# One process makes the prefix; those that start meanwhile (ctest -j) wait for it.
ready=$prefix/.kavrell-ready
if [ ! -f "$ready" ]; then
    (
        flock 9
        if [ ! -f "$ready" ]; then
            "$wine" wineboot --init >/dev/null 2>&1 || true
            [ -d "$prefix/drive_c/windows" ] && touch "$ready"
        fi
    ) 9>"$prefix/.kavrell-lock"
    [ -f "$ready" ] || { echo "wine-run.sh: cannot make the Wine prefix $prefix" >&2; exit 1; }
fi

# The desktop is made when the first program of a session starts, so Wine is stopped once
# after the setting is made.
desktop_set=$prefix/.kavrell-desktop-${KAVRELL_WINE_DESKTOP:-}
if [ -n "${KAVRELL_WINE_DESKTOP:-}" ] && [ ! -f "$desktop_set" ]; then
    "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ \
        /d "$KAVRELL_WINE_DESKTOP" /f >/dev/null 2>&1
    [ -z "$wineserver" ] || "$wineserver" -k >/dev/null 2>&1 || true
    [ -z "$wineserver" ] || "$wineserver" -w >/dev/null 2>&1 || true
    touch "$desktop_set"
fi

exec "$wine" "$@"
