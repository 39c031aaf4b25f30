#!/usr/bin/env bash
# Builds the program alone into build/hued (the default preset: no tests, no
# benchmarks), first installing the Debian packages it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_debian_packages "${HUED_BUILD_PACKAGES[@]}"
cmake --workflow --preset default
