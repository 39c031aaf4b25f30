#!/usr/bin/env bash
# Builds the program, the tests and the benchmarks with warnings as errors
# into build-test/ and runs every test, the end-to-end tests in a
# pseudo-terminal included (the test preset), first installing the Debian
# packages they need when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_debian_packages "${HUED_TEST_PACKAGES[@]}"
cmake --workflow --preset test
