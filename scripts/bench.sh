#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the benchmarks of every click, in build-bench/; prints the table of the README
# at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DKAVRELL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench --target kavrell-bench
QT_QPA_PLATFORM=offscreen build-bench/bench/kavrell-bench --benchmark_color=false "$@"
