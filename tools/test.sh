#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once plainly, once under ASan and UBSan; fuzzes
# each target briefly and shows that the benchmarks run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_WERROR=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
# Each fuzz target for a bounded time (clang build in build-fuzz/), then every benchmark briefly.
tools/fuzz.sh 30
bench/run.sh --quick
# The browser page (Emscripten build in build-web/) and its tests in headless Chromium.
tools/web.sh --test
# The Windows programs (mingw-w64 build in build-windows/) and their tests under Wine.
tools/windows.sh --test
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTORVANE_SANITIZE=ON -DTORVANE_WERROR=ON
cmake --build build-asan -j "$jobs"
# Leaks of system libraries that are not ours to free are listed in tools/lsan.supp.
suppressions="$PWD/tools/lsan.supp"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")
