#!/usr/bin/env bash
# Builds everything with warnings as errors into build-test/ and runs every
# test, the end-to-end tests included (they need libvterm and faketime).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_debian_packages pkg-config libvterm-dev faketime
cmake --workflow --preset test
