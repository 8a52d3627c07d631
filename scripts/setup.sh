#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs on Debian, when missing, what one job needs:
#   scripts/setup.sh editor     to build and run the editor
#   scripts/setup.sh package    to build the Debian package (with kavrell-data)
#   scripts/setup.sh bench      to build and run the benchmarks
#   scripts/setup.sh windows    to build for Windows and run those tests under Wine
#   scripts/setup.sh            everything the tests need (the default)
set -euo pipefail

editor=(build-essential cmake ninja-build qt6-base-dev libgl-dev fonts-liberation2)
data=(libcli11-dev nlohmann-json3-dev qt6-svg-dev)
package=("${editor[@]}" "${data[@]}" help2man man-db dpkg-dev file lintian)
bench=("${editor[@]}" libbenchmark-dev hyperfine)
# The mingw-w64 cross compiler, GoogleTest's source to build with it, and Wine to run the result.
windows=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine wine64 zip libcli11-dev
         nlohmann-json3-dev man-db bsdextrautils)
tests=("${package[@]}" libgtest-dev desktop-file-utils appstream clang libclang-rt-dev
       g++-mingw-w64-x86-64-posix googletest wine wine64)

case "${1:-tests}" in
    editor) packages=("${editor[@]}") ;;
    package) packages=("${package[@]}") ;;
    bench) packages=("${bench[@]}") ;;
    windows) packages=("${windows[@]}") ;;
    tests) packages=("${tests[@]}") ;;
    *) echo "usage: scripts/setup.sh [editor|package|bench|windows|tests]" >&2; exit 2 ;;
esac

missing=()
for name in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed" || missing+=("$name")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
