#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for 64-bit Windows into build-windows/ with Debian's mingw-w64 cross compiler: every
# library and program that needs no Qt, and their tests (GoogleTest built from Debian's source).
# Then runs the tests under Wine, in a Wine prefix of its own below /tmp that is removed at the
# end. Arguments go to the configuration. WINDOWS_TESTS=0 builds without running the tests;
# WINDOWS_BUILD=0 runs the tests of the build that is there, without building.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows

# Microseconds since the epoch, and how long a step took since such a time.
now() { echo "${EPOCHREALTIME/[.,]/}"; }
took() {
    local tenths=$((($(now) - $2) / 100000))
    echo "$1: $((tenths / 10)).$((tenths % 10)) s"
}

if [ "${WINDOWS_BUILD:-1}" != "0" ]; then
    start=$(now)
    # The preset (CMakePresets.json) names the toolchain file, the folder and the options.
    cmake --preset windows-cross "$@" >/dev/null
    cmake --build --preset windows-cross -j "$(nproc)"
    took "Windows configure and build" "$start"
fi

[ "${WINDOWS_TESTS:-1}" != "0" ] || exit 0

KAVRELL_WINEPREFIX=$(mktemp -d /tmp/kavrell-wine.XXXXXX)
export KAVRELL_WINEPREFIX
# The Windows window's tests use prefixes of their own beside it, one per shard
# (cmake/wine-display-run.sh).
finish() {
    for prefix in "$KAVRELL_WINEPREFIX" "$KAVRELL_WINEPREFIX"-desktop*; do
        [ -d "$prefix" ] || continue
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        rm -rf "$prefix"
    done
}
trap finish EXIT

start=$(now)
cmake/wine-run.sh cmd /c exit 0
took "A fresh Wine prefix, made and started" "$start"

start=$(now)
# Side by side: each test runs in a folder of its own, and the window's shards on displays and
# in prefixes of their own. Most of their time is waiting for Wine, so more run than cores.
# Under load, Wine has once ended a test's process as it started, with no output at all; the
# same test passed again and again after. A second try keeps such a hiccup of Wine from failing
# the run, while a fault of ours, which fails each time, still fails it.
ctest --preset windows-cross -j "$(($(nproc) + 2))" --repeat until-pass:2
took "The tests under Wine" "$start"
