#!/usr/bin/env bash
# Installs what is missing, builds, and starts Torvane in a window in build/run (which holds the data files).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_WERROR=ON
cmake --build build
cd build/run
exec ../torvane
