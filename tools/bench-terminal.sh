#!/usr/bin/env bash
# Builds the program and the terminal benchmark (Release, build-bench/) and
# runs it: start-up time, idle CPU, idle output and wake-ups of the real
# binary in a pseudo-terminal.   tools/bench-terminal.sh [--seconds N] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
ensure_debian_packages "${HUED_BUILD_PACKAGES[@]}" libvterm-dev
cmake --preset bench >/dev/null
cmake --build --preset bench-terminal
build-bench/bench/hued_terminal_bench "$@"
