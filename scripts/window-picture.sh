#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the editor's window, as it is at start, to docs/window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh editor
scripts/build.sh -DBUILD_TESTING=OFF
QT_QPA_PLATFORM=offscreen build/tools/kavrell-window-picture docs/window.png
