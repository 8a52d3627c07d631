#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each fuzz target for a bounded time, starting from the committed seed corpus.
# Usage: scripts/fuzz.sh [seconds per target, default 30]
# Inputs that crash are written to fuzz/findings/; keep each one in fuzz/regressions/<target>/
# once it is fixed, so that the test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
root="$PWD"

# The fuzz targets live in the sanitized build of the tests (build-asan/); the build preset
# "fuzz" builds only them.
cmake --preset asan >/dev/null
cmake --build --preset fuzz

mkdir -p fuzz/findings
# One target's run; what it says goes to its report, printed when all have run.
fuzz() {
    local target=$1 work
    work=$(mktemp -d)
    {
        echo "== $target: $seconds s"
        if [ -z "$(find "$root/fuzz/corpus/$target" -type f ! -name .keep 2>/dev/null)" ]; then
            echo "fuzz.sh: the corpus folder fuzz/corpus/$target is empty or missing"
        fi
    } >"$work.report"
    local status=0
    build-asan/fuzz/kavrell_${target}_fuzzer -max_total_time="$seconds" -timeout=30 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$root/fuzz/findings/$target-" \
        "$work" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target" 2>"$work.log" ||
        status=$?
    [ "$status" = 0 ] || tail -n 40 "$work.log" >>"$work.report"
    grep -E "^(INFO: seed corpus|stat::number_of_executed_units|stat::peak_rss_mb|Done)" \
        "$work.log" >>"$work.report" || true
    cat "$work.report"
    rm -rf "$work" "$work.log" "$work.report"
    return "$status"
}

# As many targets at once as there are cores, so each still has a core of its own for its time.
targets=(conversions clicks imports merge mod_file journal)
status=0
for ((first = 0; first < ${#targets[@]}; first += $(nproc))); do
    pids=()
    for target in "${targets[@]:first:$(nproc)}"; do
        fuzz "$target" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || status=1
    done
done
exit $status
