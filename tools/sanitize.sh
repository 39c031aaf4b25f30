#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) in their own build directory and runs them all except the
# end-to-end tests, whose fixed clock (libfaketime) hangs sanitized binaries.
# Any failing test or sanitizer report makes the script exit non-zero: the
# sanitizers are built not to recover, so a report fails its test.
#
#   tools/sanitize.sh [build-dir]       default: build-asan next to the sources
#   JOBS=4 tools/sanitize.sh            parallel build and test jobs

set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$source_dir/build-asan}"
jobs="${JOBS:-$(nproc)}"

. "$source_dir/tools/packages.sh"
if [ -z "${CXX:-}" ]; then ensure_debian_packages clang libclang-rt-14-dev pkg-config; fi
export CC="${CC:-clang}"
export CXX="${CXX:-clang++}"

# Leaks count as findings; a report stops the process at once so the test
# that caused it fails.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:exitcode=23}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:exitcode=24}"

cmake -S "$source_dir" -B "$build_dir" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHUED_SANITIZE=ON \
  -DHUED_BENCH=OFF \
  -DHUED_FUZZ=OFF
cmake --build "$build_dir" -j "$jobs"

ctest --test-dir "$build_dir" --label-exclude e2e --output-on-failure --no-tests=error -j "$jobs"
