#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs on Debian, when missing, what one job needs:
#   scripts/setup.sh editor     to build and run the editor
#   scripts/setup.sh package    to build the Debian package (with kavrell-data)
#   scripts/setup.sh bench      to build and run the benchmarks
#   scripts/setup.sh windows    to build for Windows and run those tests under Wine
#   scripts/setup.sh            everything the tests need (the default)
set -euo pipefail

# Each package is named once, in the list of what it is for; a profile joins lists.
compiler=(build-essential)
build_tools=(cmake ninja-build)
qt=(qt6-base-dev libgl-dev fonts-liberation2)
# The command lines of kavrell-data and the demo drive generator; kavrell-data's JSON.
command_lines=(libcli11-dev)
json=(nlohmann-json3-dev)
table_picture=(qt6-svg-dev)
debian_package=(help2man dpkg-dev file lintian)
# man to check kavrell-data's manual page and to write it as text for the Windows download.
manual=(man-db bsdextrautils)
# hyperfine and python3 for the speed of kavrell-data (scripts/data-speed.sh).
benchmarks=(libbenchmark-dev hyperfine python3)
# The mingw-w64 cross compiler, GoogleTest's source to build with it, Wine to run the result, and
# zip for the Windows download.
windows_cross=(g++-mingw-w64-x86-64-posix googletest wine wine64 zip)
# The native Windows window's tests: a virtual display for Wine, and icotool for the icon.
windows_window=(xvfb icoutils)
# GoogleTest, the freedesktop validators, and clang with libFuzzer.
checks=(libgtest-dev desktop-file-utils appstream clang libclang-rt-dev)

# The editor reads the game data through the library that kavrell-data uses, which needs JSON;
# its profile is what scripts/start.sh builds, and no more.
editor=("${compiler[@]}" "${build_tools[@]}" "${qt[@]}" "${command_lines[@]}" "${json[@]}")
package=("${editor[@]}" "${table_picture[@]}" "${debian_package[@]}" "${manual[@]}")
bench=("${editor[@]}" "${benchmarks[@]}")
windows=("${build_tools[@]}" "${command_lines[@]}" "${json[@]}" "${windows_cross[@]}"
         "${windows_window[@]}" "${manual[@]}")
tests=("${package[@]}" "${checks[@]}" "${windows_cross[@]}" "${windows_window[@]}")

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
