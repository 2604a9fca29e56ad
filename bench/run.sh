#!/usr/bin/env bash
# Builds and runs every benchmark, printing each figure against its limit.
#   bench/run.sh [--quick]      (--quick: tiny sizes and short runs, only to show that they run)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TORVANE_BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_WERROR=ON >/dev/null
cmake --build "$build" --target torvane torvane_window torvane-headless bench_generate bench_merge bench_peak_rss torvane_probe \
  bench_program_source bench_bare_blink bench_least_write bench_small_cxx bench_design_read >/dev/null
# Scratch folders of the runs stay in the build folder.
export TMPDIR="$PWD/$build/bench-tmp"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
status=0
python3 bench/bench.py "$build" "$@" || status=$?
python3 bench/program_bench.py "$build" "$@" || status=$?
rm -rf "$TMPDIR"
exit $status
