#!/usr/bin/env bash
# Builds the program into build/hued.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_debian_packages pkg-config
cmake --workflow --preset default
