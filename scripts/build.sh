#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into build/ with the preset "linux" (CMakePresets.json): the editor, its
# tools and its tests. Arguments go to the configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset linux "$@" >/dev/null
cmake --build --preset linux
