#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the PNG sizes of the desktop icon from data/icons/kavrell-editor.svg. The PNGs are
# committed, so that building and installing the editor needs no SVG renderer; run this again
# after changing the SVG. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (librsvg2-bin)" >&2; exit 1; }
for size in 16 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "data/icons/kavrell-editor-$size.png" \
        data/icons/kavrell-editor.svg
done
