#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the purchase-list table of the demo drive with kavrell-data into docs/table.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
scripts/build.sh -DBUILD_TESTING=OFF
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
build/tools/kavrell-demo-drive "$drive" >/dev/null
WINEPREFIX="$drive" build/cli/kavrell-data picture -o docs/table.png
