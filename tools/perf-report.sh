#!/usr/bin/env bash
# The performance report in one command: builds Release into build-bench/,
# measures the real binary in a pseudo-terminal (hued_terminal_bench: start-up,
# idle CPU and output, the viewer in a full listing) and the listing storage
# and in-process viewer (hued_bench, Google Benchmark; each update on this
# machine's disk, /var/tmp, and on a tmpfs, /dev/shm), and prints one table
# in Markdown with the date and the machine it was measured on. The
# command-line tools are measured through the real binary as well
# (hued_cli_bench), on the disk (/var/tmp) and on a tmpfs (/dev/shm). Where
# a measure has a peer (less for the start, cat and sqlite3 for the
# commands), the peer is measured in the same run and the table gives both
# figures and their ratio.
#
#   tools/perf-report.sh                   the full run (about a minute)
#   tools/perf-report.sh --seconds 2       options go to hued_terminal_bench
#
# The details of every measurement stay in build-bench/perf/.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_debian_packages "${HUED_BUILD_PACKAGES[@]}" "${HUED_BENCH_PACKAGES[@]}" libvterm-dev libbenchmark-dev jq

build=build-bench
out="$build/perf"
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
mkdir -p "$out"

echo "== the real binary in a pseudo-terminal" >&2
"$build/bench/hued_terminal_bench" --summary "$out/terminal.txt" "$@" | tee "$out/terminal.log" >&2
echo "== listing storage and in-process viewer" >&2
"$build/bench/hued_bench" --benchmark_filter='DeleteFirstOfFullListing|AppendToNearlyFull|ReadLockWithIdleJournal|ForwardKeyToRedrawnViewer|DeleteRecord1Key|FindHandleInFullListing|PasteOneMegabyte' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/storage.json" --benchmark_out_format=json >&2

echo "== the command-line tools, through the real binary" >&2
TMPDIR=/var/tmp "$build/bench/hued_cli_bench" --summary "$out/cli.txt" >&2
TMPDIR=/dev/shm "$build/bench/hued_cli_bench" --summary "$out/cli-tmpfs.txt" >&2

figure() { awk -v name="$1" '$1 == name { print $2 }' "$out/terminal.txt"; }
cli() { awk -v name="$1" '$1 == name { print $2 }' "$out/cli${2:-}.txt"; }
cli_result() {
  echo "$(fmt %.1f "$(cli "$1")") ms (median; max $(fmt %.1f "$(cli "$1_max")") ms; tmpfs $(fmt %.1f "$(cli "$1" -tmpfs)") ms)"
}
# $1 the command, $2 its figure, $3 the goal; a row without a peer.
cli_row() {
  echo "| \`hued $1\`, 32767 records | $(cli_result "$2") | | | $3 |"
}
# The same beside a peer of the same run: $3 the peer's words, $4 its
# figure, $5 the goal; the ratio is the command's time over the peer's.
# With $6 set, sqlite3 printing a table of the same rows is the second
# peer, and its ratio is how many times faster the command is.
cli_peer_row() {
  local peers="$3: $(fmt %.1f "$(cli "$4")") ms"
  local ratios="$(times "$(cli "$2")" "$(cli "$4")") (tmpfs $(times "$(cli "$2" -tmpfs)" "$(cli "$4" -tmpfs)"))"
  if [ -n "${6:-}" ]; then
    peers+="; \`sqlite3 DB 'select * from u'\`: $(fmt %.1f "$(cli peer_sqlite_ms)") ms"
    ratios+="; $(times "$(cli peer_sqlite_ms)" "$(cli "$2")") faster"
  fi
  echo "| \`hued $1\`, 32767 records | $(cli_result "$2") | $peers | $ratios | $5 |"
}
times() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else printf "%.2fx", a / b }'; }
# The median over the repetitions, in milliseconds; $2 is the argument:
# 0 for the disk, 1 for the tmpfs, "" for a benchmark without one.
benchmark_ms() {
  jq -r --arg name "$1" --arg arg "$2" '
    .benchmarks[] | select((.run_name | split("/")) as $parts | $parts[0] == $name and ($parts[1] // "") == $arg and
      .aggregate_name == "median") |
    .real_time * ({"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit])' "$out/storage.json"
}
fmt() { LC_ALL=C printf "$1" "$2"; }

block_ms=$(benchmark_ms BM_DeleteFirstOfFullListing_Block 0)
block_tmpfs_ms=$(benchmark_ms BM_DeleteFirstOfFullListing_Block 1)
one_by_one_ms=$(benchmark_ms BM_DeleteFirstOfFullListing_RecordByRecord 0)
ratio=$(awk -v a="$one_by_one_ms" -v b="$block_ms" 'BEGIN { printf "%.0f", a / b }')
# The same bytes written and flushed without the program, measured in the same run.
raw_ms=$(benchmark_ms BM_DeleteFirstOfFullListing_RawIo 0)
raw_tmpfs_ms=$(benchmark_ms BM_DeleteFirstOfFullListing_RawIo 1)
over_raw() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
viewer_us=$(awk -v ms="$(benchmark_ms BM_ForwardKeyToRedrawnViewer 0)" 'BEGIN { printf "%.0f", ms * 1000 }')
viewer_tmpfs_us=$(awk -v ms="$(benchmark_ms BM_ForwardKeyToRedrawnViewer 1)" 'BEGIN { printf "%.0f", ms * 1000 }')
viewer_delete_ms=$(benchmark_ms BM_DeleteRecord1KeyToRedrawnViewer 0)
viewer_delete_tmpfs_ms=$(benchmark_ms BM_DeleteRecord1KeyToRedrawnViewer 1)
append_ms=$(benchmark_ms BM_AppendToNearlyFullListing 0)
append_tmpfs_ms=$(benchmark_ms BM_AppendToNearlyFullListing 1)
read_lock_us=$(awk -v ms="$(benchmark_ms BM_ReadLockWithIdleJournal 0)" 'BEGIN { printf "%.1f", ms * 1000 }')
read_lock_tmpfs_us=$(awk -v ms="$(benchmark_ms BM_ReadLockWithIdleJournal 1)" 'BEGIN { printf "%.1f", ms * 1000 }')
find_ms=$(benchmark_ms BM_FindHandleInFullListing "")
find_with_files_ms=$(benchmark_ms BM_FindHandleInFullListingWithOpenAndClose "")
paste_ms=$(benchmark_ms BM_PasteOneMegabyteOfLinesIntoAField "")
machine=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)

cat <<TABLE
Measured $(date -u +%Y-%m-%d) on ${machine:-an unknown CPU}, $(nproc) cores, with \`tools/perf-report.sh\`:

The peers are measured in the same run, taken in turn with the command.

| Measure | Result | Peer (same run) | Ratio | Goal |
|---|---|---|---|---|
| Idle CPU share at the main menu | $(fmt %.4f "$(figure idle_cpu_percent)") % of a core | | | < 0.5 % |
| Bytes written per idle second | $(fmt %.0f "$(figure idle_bytes_per_second)") | | | 0 |
| Start to drawn main menu | $(fmt %.2f "$(figure start_to_menu_ms)") ms (median; max $(fmt %.2f "$(figure start_to_menu_ms_max)") ms) | \`less\` on a one-page file: $(fmt %.2f "$(figure less_start_ms)") ms | $(times "$(figure start_to_menu_ms)" "$(figure less_start_ms)") | < 20 ms, no slower than \`less\` |
| "]" key to redrawn viewer, 32767 records | $(fmt %.2f "$(figure redraw_ms)") ms (median; max $(fmt %.2f "$(figure redraw_ms_max)") ms; in-process $viewer_us µs, tmpfs $viewer_tmpfs_us µs) | | | < 2 ms |
| Bytes per viewer redraw ("]") | $(fmt %.0f "$(figure redraw_bytes_same_colorkode)") with the same ColorKode, $(fmt %.0f "$(figure redraw_bytes_new_colorkode)") with another (median) | | | < 300 |
| Delete of record 1 of 32767, key to redrawn viewer | $(fmt %.1f "$(figure delete_first_ms)") ms (median; in-process $(fmt %.1f "$viewer_delete_ms") ms, tmpfs $(fmt %.1f "$viewer_delete_tmpfs_ms") ms) | its raw I/O: $(fmt %.1f "$raw_ms") ms | $(over_raw "$(figure delete_first_ms)" "$raw_ms")x | < 8 ms, within 2x of its raw I/O |
| Bracketed paste of 1 MB (short lines) into a field | $(fmt %.1f "$(figure paste_1mb_ms)") ms, $(fmt %.1f "$(figure paste_1mb_cpu_ms)") ms of CPU, $(fmt %.0f "$(figure paste_1mb_bells)") bell (in-process $(fmt %.1f "$paste_ms") ms) | | | well under 1 s, one bell |
| Delete of record 1 of 32767, storage alone (journaled, flushed) | $(fmt %.1f "$block_ms") ms, tmpfs $(fmt %.1f "$block_tmpfs_ms") ms; record by record (unflushed) $(fmt %.0f "$one_by_one_ms") ms, ${ratio}x slower | its raw I/O (the same bytes written and flushed without the program): $(fmt %.1f "$raw_ms") ms, tmpfs $(fmt %.2f "$raw_tmpfs_ms") ms | $(over_raw "$block_ms" "$raw_ms")x | within 2x of its raw I/O |
| What a drawing adds with the journal idle (shared lock, a look at its head) | $read_lock_us µs, tmpfs $read_lock_tmpfs_us µs | | | not measurable against the redraw |
| Append to 32766 records (journaled, flushed) | $(fmt %.2f "$append_ms") ms, tmpfs $(fmt %.2f "$append_tmpfs_ms") ms | | | < 5 ms |
| Find by handle through 32767 records, no match | $(fmt %.2f "$find_ms") ms (with opening and closing the files $(fmt %.2f "$find_with_files_ms") ms) | | | < 5 ms |
$(cli_peer_row "list --color=never" cli_list_ms "\`cat\` of the CSV" peer_cat_csv_ms "≤ 2x \`cat\`; ≥ 3x faster than \`sqlite3\`" sqlite)
$(cli_peer_row "list --color=always" cli_list_color_ms "\`cat\` of the CSV" peer_cat_csv_ms "< 50 ms")
$(cli_peer_row export cli_export_csv_ms "\`cat\` of the CSV" peer_cat_csv_ms "≤ 2x \`cat\`; ≥ 3x faster than \`sqlite3\`" sqlite)
$(cli_peer_row "export --format=json" cli_export_json_ms "\`cat\` of the JSON" peer_cat_json_ms "≤ 3x \`cat\`")
$(cli_peer_row check cli_check_ms "\`cat\` of the CSV" peer_cat_csv_ms "≤ 2x \`cat\`")
$(cli_row "import --replace" cli_import_ms "< 300 ms")
$(cli_row "compact (every record moves)" cli_compact_ms "< 100 ms")
TABLE
