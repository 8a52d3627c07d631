#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test of the editor: the suite, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Windows build with its tests under Wine,
# and a short run of each fuzz target.
# FUZZ_SECONDS sets the fuzzing time per target (default 30; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

echo "== The test suite"
scripts/build.sh -DBUILD_TESTING=ON
ctest --preset linux

echo "== The test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

echo "== The Windows build and its tests under Wine"
scripts/windows-build.sh

if [ "${FUZZ_SECONDS:-30}" != "0" ]; then
    echo "== Fuzzing"
    scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
fi
