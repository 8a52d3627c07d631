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

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p fuzz/findings
status=0
for target in conversions clicks imports merge; do
    work=$(mktemp -d)
    echo "== $target: $seconds s"
    if [ -z "$(find "$root/fuzz/corpus/$target" -type f ! -name .keep 2>/dev/null)" ]; then
        echo "fuzz.sh: the corpus folder fuzz/corpus/$target is empty or missing" >&2
    fi
    if ! build-fuzz/fuzz/kavrell_${target}_fuzzer -max_total_time="$seconds" -timeout=30 \
            -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$root/fuzz/findings/$target-" \
            "$work" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target" \
            2>"$work.log"; then
        status=1
        tail -n 40 "$work.log"
    fi
    grep -E "^(INFO: seed corpus|stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$work.log" ||
        true
    rm -rf "$work" "$work.log"
done
exit $status
