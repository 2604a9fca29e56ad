#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 into build-windows/ (torvane.exe, a GUI program, and
# torvane-headless.exe, both needing no DLL) and packs build-windows/torvane-VERSION-windows-x64.zip;
#   --test   then runs their tests under Wine on a virtual display (label winwizard), held against the
#            Linux programs of build/;
#   --bench  then measures the window program under Wine beside the Linux one (bench/wine_window.py):
#            start to first screen, key to pixel.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
case "$mode" in ""|--test|--bench) ;; *) echo "usage: tools/windows.sh [--test|--bench]" >&2; exit 2 ;; esac

tools/setup.sh
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTORVANE_WERROR=ON >/dev/null
cmake --build build-windows -j 6
echo "The Windows programs are in build-windows/; the zip is $(ls build-windows/torvane-*-windows-x64.zip)."

[ -n "$mode" ] || exit 0
# The Linux programs give the screens and files that the Windows ones must equal, and the figures they
# are set beside; the tests themselves are in the desktop build's test binary.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_WERROR=ON >/dev/null
cmake --build build -j 6 --target torvane torvane-headless torvane_tests
case "$mode" in
  --test) exec ctest --test-dir build-windows -L winwizard --output-on-failure ;;
  --bench) exec tests/support/xvfb.sh python3 bench/wine_window.py build build-windows ;;
esac
