#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) into build-asan/ and runs them all except the end-to-end tests,
# whose fixed clock (libfaketime) hangs sanitized binaries: the sanitize
# preset. The sanitizers are built not to recover and the preset's options
# stop a process at its first report, leaks included, so a report fails its
# test and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_debian_packages "${HUED_TEST_PACKAGES[@]}" "${HUED_CLANG_PACKAGES[@]}"
cmake --workflow --preset sanitize
