#!/usr/bin/env bash
# Builds the browser page into build-web/site/ with Emscripten (installing what it needs);
#   --serve  then serves it on http://127.0.0.1:8000/ for a try (Ctrl+C ends);
#   --test   then runs the browser tests in headless Chromium and Firefox ESR against the headless runner
#            (build/); TORVANE_BROWSERS="chromium" (or "firefox") runs them in one;
#   --bench  then measures the page: its size, the first screen, the answer to a key, the CPU while idle.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
case "$mode" in ""|--serve|--test|--bench) ;; *) echo "usage: tools/web.sh [--serve|--test|--bench]" >&2; exit 2 ;; esac

tools/setup.sh --web

# Debian's Emscripten finds acorn only through NODE_PATH; its prebuilt system libraries are used as they are.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVANE_WERROR=ON >/dev/null
cmake --build build-web -j 6
echo "The page is in build-web/site/ ($(du -cb build-web/site/* | tail -1 | cut -f1) bytes)."

[ "$mode" = --serve ] || [ -z "$mode" ] || {
  # puppeteer-core drives the installed Chromium and Firefox ESR (puppeteer itself would download a browser).
  if [ ! -d build-web/npm/node_modules/puppeteer-core ]; then
    mkdir -p build-web/npm
    (cd build-web/npm && npm install --no-audit --no-fund --silent puppeteer-core@26.3.0)
  fi
  export NODE_PATH="$PWD/build-web/npm/node_modules"
}
case "$mode" in
  --serve)
    echo "Serving it on http://127.0.0.1:8000/"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site ;;
  --test)
    # The headless runner gives the pictures and files that the page must equal.
    tools/setup.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_WERROR=ON >/dev/null
    cmake --build build -j 6 --target torvane-headless
    exec ctest --test-dir build-web -L browser --output-on-failure ;;
  --bench)
    exec node bench/web_page.js build-web/site ;;
esac
