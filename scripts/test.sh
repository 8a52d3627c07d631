#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test of the editor: the suite (gcc, build/); the Windows build
# with its tests under Wine, which run in the background beside what follows; the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, built with clang together with the fuzz
# targets (build-asan/); and a short run of each fuzz target. Each stage prints how long it
# took, and how busy the machine was meanwhile.
# FUZZ_SECONDS sets the fuzzing time per target (default 30; 0 skips it). The kills and races
# of the reliability tests are sampled: KAVRELL_FULL_TRIALS=1 makes them all.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# The tests are independent (each in a folder of its own), and many wait for a child process.
jobs=$(($(nproc) + 1))

# The processor time, user and system, of every process this shell has waited for, in seconds,
# into $cpu. (times itself must run in this shell, not in the subshell of a pipe or of $(...).)
times_dir=$(mktemp -d)
background=""
wine_log=""
# At the end, and when a step fails: no stage left running in the background.
finish() {
    [ -z "$background" ] || kill -- -"$background" 2>/dev/null || true
    rm -rf "$times_dir" "$wine_log"
}
trap finish EXIT
cpu=0
cpu_seconds() {
    local file=$times_dir/$BASHPID
    times >"$file"
    cpu=$(awk 'NR == 2 { n = split($0, t, /[ms ]+/); s = 0
                         for (i = 1; i < n; i += 2) s += t[i] * 60 + t[i + 1]
                         printf "%d", s }' "$file")
}
# Runs a step and says how long it took, the processor time it used (which other work on the
# machine hardly changes), and how busy the machine was (the load average of the last minute),
# so that the next person sees where the time goes. A step that fails says so too, and fails.
step() {
    local name=$1 start=$SECONDS cpu_start status=0 failed=""
    cpu_seconds
    cpu_start=$cpu
    shift
    "$@" || status=$?
    cpu_seconds
    [ "$status" = 0 ] || failed=", FAILED with exit status $status"
    echo "-- $name: $((SECONDS - start)) s, $((cpu - cpu_start)) s of processor time" \
        "(load average $(cut -d' ' -f1 /proc/loadavg))$failed"
    return "$status"
}
export -f cpu_seconds step
export times_dir
build_asan() { cmake --preset asan >/dev/null && cmake --build --preset asan; }
start=$SECONDS

step "Setup" scripts/setup.sh

echo "== The test suite"
step "Its build" scripts/build.sh -DBUILD_TESTING=ON
step "Its tests" ctest --preset linux -j "$jobs"

# The tests under Wine mostly wait for Wine and for the window to settle, so they run in the
# background, in a session of their own, beside the sanitized build, its tests and the fuzzing;
# what they say is shown when they end.
echo "== The Windows build; its tests under Wine run beside the stages after it"
step "The Windows build" env WINDOWS_TESTS=0 scripts/windows-build.sh
wine_log=$(mktemp)
setsid bash -c 'step "The tests under Wine" env WINDOWS_BUILD=0 scripts/windows-build.sh' \
    >"$wine_log" 2>&1 &
background=$!

echo "== The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets"
step "Its build" build_asan
step "Its tests" ctest --preset asan -j "$jobs"

if [ "${FUZZ_SECONDS:-30}" != "0" ]; then
    echo "== Fuzzing"
    step "Fuzzing" scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
fi

echo "== The Windows build's tests under Wine"
wine_status=0
wait "$background" || wine_status=$?
background=""
cat "$wine_log"
[ "$wine_status" = 0 ] || exit "$wine_status"
cpu_seconds
echo "-- Every test: $((SECONDS - start)) s, $cpu s of processor time"
