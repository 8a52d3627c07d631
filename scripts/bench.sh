#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the benchmarks of every click, in build-bench/; prints the table of
# docs/performance.md at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench
QT_QPA_PLATFORM=offscreen build-bench/bench/kavrell-bench --benchmark_color=false "$@"
