#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the editor, build-package/kavrell-editor_<version>_<arch>.deb, and
# checks it with lintian. Install it with: sudo apt install ./build-package/kavrell-editor_*.deb
# The package's maintainer is KAVRELL_PACKAGE_MAINTAINER, or DEBFULLNAME and DEBEMAIL, or the git
# user of this tree (see cmake/Packaging.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package

# Debian's compiler and linker flags, with all hardening, as Debian's own package builds use them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
# The dates inside the package (changelog, manual page) are the last commit's, so that the same
# commit gives the same package.
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}"
export SOURCE_DATE_EPOCH

# The build type of the tested build, on top of the flags above.
cmake --preset package >/dev/null
cmake --build --preset package
rm -f build-package/kavrell-editor_*.deb
(cd build-package && cpack -G DEB)
package=$(ls build-package/kavrell-editor_*.deb)
lintian "$package"
echo "Built $package"
