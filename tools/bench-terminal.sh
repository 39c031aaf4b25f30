#!/usr/bin/env bash
# Builds the program and the terminal benchmark into build/ and runs it:
# start-up time, idle CPU, idle output and wake-ups of the real binary in a
# pseudo-terminal.   tools/bench-terminal.sh [--seconds N] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_debian_packages pkg-config libvterm-dev
cmake --preset default >/dev/null
cmake --build build --target hued_terminal_bench
build/bench/hued_terminal_bench "$@"
