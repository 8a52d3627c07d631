#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds kavrell-editor.exe and kavrell-data.exe for Windows (statically linked: no DLLs beside
# them) and packs them with the licence and a README for Windows players into
# build-windows/kavrell-editor-<version>-windows-x64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows
WINDOWS_TESTS=0 scripts/windows-build.sh
version=$(sed -n 's/^project(KavrellEditor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="kavrell-editor-$version-windows-x64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
x86_64-w64-mingw32-strip -o "$stage/$name/kavrell-editor.exe" build-windows/app/kavrell-editor.exe
x86_64-w64-mingw32-strip -o "$stage/$name/kavrell-data.exe" build-windows/cli/kavrell-data.exe
# Windows editors want CRLF line ends.
sed 's/$/\r/' LICENSE > "$stage/$name/LICENSE.txt"
sed 's/$/\r/' docs/kavrell-editor-windows.txt > "$stage/$name/README.txt"
sed 's/$/\r/' docs/kavrell-data-windows.txt > "$stage/$name/kavrell-data.txt"
rm -f "build-windows/$name.zip"
(cd "$stage" && zip -qr -X "$OLDPWD/build-windows/$name.zip" "$name")
echo "Built build-windows/$name.zip"
