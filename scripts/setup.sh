#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the editor, its tests and its Debian package need, on Debian, when it is missing.
set -euo pipefail

packages=(build-essential cmake ninja-build qt6-base-dev libgl-dev libgtest-dev
          fonts-liberation2 desktop-file-utils appstream clang libclang-rt-14-dev
          libbenchmark-dev help2man dpkg-dev file lintian)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
        missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
