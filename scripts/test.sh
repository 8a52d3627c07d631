#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test of the editor: the suite (gcc, build/); the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, built with clang together with the fuzz
# targets (build-asan/); the Windows build with its tests under Wine; and a short run of each
# fuzz target. Each stage prints how long it took, and how busy the machine was meanwhile.
# FUZZ_SECONDS sets the fuzzing time per target (default 30; 0 skips it). The kills and races
# of the reliability tests are sampled: KAVRELL_FULL_TRIALS=1 makes them all.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# The tests are independent (each in a folder of its own), and many wait for a child process.
jobs=$(($(nproc) + 1))

# The processor time, user and system, of every process this script has waited for, in seconds,
# into $cpu. (times itself must run in this shell, not in the subshell of a pipe or of $(...).)
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu=0
cpu_seconds() {
    times >"$times_file"
    cpu=$(awk 'NR == 2 { n = split($0, t, /[ms ]+/); s = 0
                         for (i = 1; i < n; i += 2) s += t[i] * 60 + t[i + 1]
                         printf "%d", s }' "$times_file")
}
# Runs a step and says how long it took, the processor time it used (which other work on the
# machine hardly changes), and how busy the machine was (the load average of the last minute),
# so that the next person sees where the time goes.
step() {
    local name=$1 start=$SECONDS cpu_start
    cpu_seconds
    cpu_start=$cpu
    shift
    "$@"
    cpu_seconds
    echo "-- $name: $((SECONDS - start)) s, $((cpu - cpu_start)) s of processor time" \
        "(load average $(cut -d' ' -f1 /proc/loadavg))"
}
build_asan() { cmake --preset asan >/dev/null && cmake --build --preset asan; }
start=$SECONDS

step "Setup" scripts/setup.sh

echo "== The test suite"
step "Its build" scripts/build.sh -DBUILD_TESTING=ON
step "Its tests" ctest --preset linux -j "$jobs"

echo "== The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets"
step "Its build" build_asan
step "Its tests" ctest --preset asan -j "$jobs"

echo "== The Windows build and its tests under Wine"
step "The Windows build and its tests" scripts/windows-build.sh

if [ "${FUZZ_SECONDS:-30}" != "0" ]; then
    echo "== Fuzzing"
    step "Fuzzing" scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
fi
cpu_seconds
echo "-- Every test: $((SECONDS - start)) s, $cpu s of processor time"
