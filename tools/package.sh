#!/usr/bin/env bash
# Builds the Debian package hued_<version>_<arch>.deb in build-package/ from
# a Release build of its own (the package preset: CPack's DEB generator,
# Depends from dpkg-shlibdeps), first installing the Debian packages that
# needs when missing, and prints the package's path on the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_debian_packages "${HUED_PACKAGE_PACKAGES[@]}"
rm -f build-package/hued_*.deb
cmake --workflow --preset package >&2
shopt -s nullglob
packages=(build-package/hued_*.deb)
if [ ${#packages[@]} -ne 1 ]; then
  echo "package.sh: expected one hued_*.deb in build-package/, found ${#packages[@]}" >&2
  exit 1
fi
echo "$PWD/${packages[0]}"
