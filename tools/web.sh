#!/usr/bin/env bash
# Builds the browser page into build-web/site/ with Emscripten (installing what it needs);
#   --serve  then serves it on http://127.0.0.1:8000/ for a try (Ctrl+C ends);
#   --test   then runs the browser tests in headless Chromium against the headless runner (build/).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
case "$mode" in ""|--serve|--test) ;; *) echo "usage: tools/web.sh [--serve|--test]" >&2; exit 2 ;; esac

PACKAGES=(
  emscripten node-acorn   # the compiler to WebAssembly; its JavaScript optimizer needs acorn
  cmake ninja-build zlib1g-dev console-data console-setup-linux hershey-fonts-data  # build and fonts
  python3                 # --serve
)
[ "$mode" = --test ] && PACKAGES+=(chromium nodejs npm)  # the browser tests
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm comes with some Node.js builds (NodeSource's): then Debian's npm package is not needed.
if [ "${#missing[@]}" -gt 0 ] && command -v npm >/dev/null; then
  missing=("${missing[@]/npm/}")
fi
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sed '/^$/d')
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's Emscripten finds acorn only through NODE_PATH; its prebuilt system libraries are used as they are.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVANE_WERROR=ON >/dev/null
cmake --build build-web -j 6
echo "The page is in build-web/site/ ($(du -cb build-web/site/* | tail -1 | cut -f1) bytes)."

case "$mode" in
  --serve)
    echo "Serving it on http://127.0.0.1:8000/"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site ;;
  --test)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_WERROR=ON >/dev/null
    cmake --build build -j 6 --target torvane-headless run_folder
    exec tests/web/run.sh build-web/site build/torvane-headless ;;
esac
