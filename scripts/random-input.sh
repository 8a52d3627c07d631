#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sends random key presses and mouse clicks to the real window (offscreen), from each main
# state, checking after every event that nothing but a click changed the editor or its files.
# Usage: scripts/random-input.sh [events per state, default 5000] [first seed] [seeds]
set -euo pipefail
cd "$(dirname "$0")/.."
events="${1:-5000}"
first="${2:-1}"
seeds="${3:-4}"
scripts/setup.sh
scripts/build.sh
for ((seed = first; seed < first + seeds; seed++)); do
    echo "== seed $seed, $events events per state"
    KAVRELL_RANDOM_SEED=$seed KAVRELL_RANDOM_EVENTS=$events QT_QPA_PLATFORM=offscreen \
        build/tests/kavrell_qtview_tests --gtest_filter='RandomInput.*' --gtest_brief=1
done
