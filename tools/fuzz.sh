#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, build-fuzz/) and runs
# each one for a bounded time on its corpus: the build directory's corpus
# first, where libFuzzer keeps the inputs it finds, and the committed seeds
# second. Any crash, hang, leak or sanitizer report stops the target, leaves
# its input in build-fuzz/artifacts/, and makes the script exit non-zero.
#
#   tools/fuzz.sh                       every fuzz_* target for 60 s
#   FUZZ_SECONDS=600 tools/fuzz.sh      longer
#   FUZZ_WORKERS=8 tools/fuzz.sh        several fuzzing processes per target
#   tools/fuzz.sh fuzz_program          only the named targets
#
# A reproducer replays with: build-fuzz/fuzz/<target> <input>; with
# HUED_FUZZ_TRACE=1 it also prints the exit status and the last screen.

set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build_dir="$source_dir/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"
workers="${FUZZ_WORKERS:-1}"
targets=("$@")

. tools/packages.sh
ensure_debian_packages "${HUED_BUILD_PACKAGES[@]}" "${HUED_CLANG_PACKAGES[@]}"
# Leaks are findings; libFuzzer reports them after the input that caused them.
# A small quarantine keeps the processes small and fast; it still catches a
# use after free within the same run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:quarantine_size_mb=16:malloc_context_size=10}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# The targets' scratch listings go to memory when it is available, under
# one directory that goes when the script ends, even after a crash.
scratch_base="${TMPDIR:-/tmp}"
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_base=/dev/shm; fi
scratch_root="$(mktemp -d "$scratch_base/hued-fuzz.XXXXXX")"
trap 'rm -rf "$scratch_root"' EXIT
export TMPDIR="$scratch_root"

cmake --preset fuzz >/dev/null
# Every fuzz_* target the build defines, unless targets were named.
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(cmake --build "$build_dir" --target help | sed -nE 's/^(\.\.\. )?(fuzz_[a-z0-9_]+)(: .*)?$/\2/p')
fi
cmake --build --preset fuzz --target "${targets[@]}"

# Listing files need room for records; a key stream of a couple of hundred keys
# passes through several screens, and shorter runs mean more of them.
max_len_of() {
  case "$1" in
    fuzz_program) echo 256 ;;
    *) echo 4096 ;;
  esac
}

status=0
for target in "${targets[@]}"; do
  corpus="$build_dir/corpus/$target"
  seeds="$source_dir/fuzz/corpus/$target"
  artifacts="$build_dir/artifacts"
  logs="$build_dir/logs/$target"
  rm -rf "$logs"
  mkdir -p "$corpus" "$artifacts" "$logs"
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
  # Several workers share the corpus directory; each writes its own log.
  if [ "$workers" -gt 1 ]; then options+=(-jobs="$workers" -workers="$workers"); fi
  echo "== $target: ${seconds} s, $workers process(es)"
  started=$(date +%s)
  result=0
  (cd "$logs" && "$build_dir/fuzz/$target" "${options[@]}" "$corpus" "$seeds" >main.log 2>&1) || result=$?
  # With several workers the main log repeats each worker's final lines.
  stats=("$logs/main.log")
  if [ "$workers" -gt 1 ]; then stats=("$logs"/fuzz-*.log); fi
  executions=$(cat "${stats[@]}" | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{n += $1} END {print n + 0}')
  echo "   $executions executions in $(($(date +%s) - started)) s, corpus of $(ls "$corpus" | wc -l) inputs"
  if [ "$result" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY:|fuzz_(listing|program): ' "$logs"/*.log; then
    status=1
    echo "!! $target found a problem (logs: $logs)"
    grep -hE 'ERROR|SUMMARY|runtime error|Test unit written|fuzz_(listing|program): ' "$logs"/*.log | head -20 || true
  fi
done
exit "$status"
