#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build-fuzz) and runs each one for a
# bounded time on its corpus: the build directory's corpus first, where
# libFuzzer keeps the inputs it finds, and the committed seeds second. Any
# crash, hang, leak or sanitizer report stops the target, leaves its input
# in build-fuzz/artifacts/, and makes the script exit non-zero.
#
#   tools/fuzz.sh                       every target for 60 s
#   FUZZ_SECONDS=600 tools/fuzz.sh      longer
#   FUZZ_WORKERS=8 tools/fuzz.sh        several fuzzing processes per target
#   tools/fuzz.sh fuzz_program          only the named targets
#
# A reproducer replays with: build-fuzz/fuzz/<target> <input>; with
# HUED_FUZZ_TRACE=1 it also prints the exit status and the last screen.

set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
workers="${FUZZ_WORKERS:-1}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(fuzz_listing fuzz_program); fi

export CC="${CC:-clang}"
export CXX="${CXX:-clang++}"
# Leaks are findings; libFuzzer reports them after the input that caused them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# The scratch listings of the targets go to memory when it is available.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

cmake -S "$source_dir" -B "$build_dir" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHUED_FUZZ=ON \
  -DHUED_TESTS=OFF \
  -DHUED_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]}"

# Listing files need room for records; a key stream of a thousand keys
# reaches every screen, and shorter runs mean more of them.
max_len_of() {
  case "$1" in
    fuzz_program) echo 1024 ;;
    *) echo 4096 ;;
  esac
}

status=0
for target in "${targets[@]}"; do
  corpus="$build_dir/corpus/$target"
  seeds="$source_dir/fuzz/corpus/$target"
  artifacts="$build_dir/artifacts"
  mkdir -p "$corpus" "$artifacts"
  options=(
    -max_total_time="$seconds"
    -timeout=10
    -rss_limit_mb=2048
    -max_len="$(max_len_of "$target")"
    -print_final_stats=1
    -artifact_prefix="$artifacts/$target-"
  )
  dictionary="$source_dir/fuzz/$target.dict"
  if [ -f "$dictionary" ]; then options+=(-dict="$dictionary"); fi
  if [ "$workers" -gt 1 ]; then options+=(-fork="$workers"); fi
  echo "== $target: ${seconds} s, $workers process(es)"
  log="$build_dir/$target.log"
  if "$build_dir/fuzz/$target" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|Done)|^#[0-9]+: ' "$log" | tail -3 || true
  else
    status=1
    echo "!! $target found a problem (log: $log)"
    grep -E 'ERROR|SUMMARY|==[0-9]+==|Test unit written|fuzz_(listing|program):' "$log" | head -20 || true
  fi
done
exit "$status"
