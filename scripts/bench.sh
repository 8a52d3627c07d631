#!/usr/bin/env bash
# Builds and runs the benchmarks of every click; prints the table of the README at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
QT_QPA_PLATFORM=offscreen build/bench/kavrell-bench --benchmark_color=false "$@"
