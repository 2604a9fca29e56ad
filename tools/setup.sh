#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building, running and testing Torvane;
#   --web  instead what the browser page and its tests need (tools/web.sh).
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config   # compiler and build
  libsdl2-dev libx11-dev                         # the window, keyboard and tone
  libpng-dev zlib1g-dev                          # PNG screenshots; reading the gzipped console fonts
  nlohmann-json3-dev                             # reading design files (JSON)
  libdtl-dev                                     # the diff of the three-way merge when regenerating (header only)
  dpkg-dev                                       # cpack's Debian package: dependencies by dpkg-shlibdeps
  lintian                                        # the tests check the Debian package as Debian's archive does
  mandoc                                         # the tests check the man pages (mandoc -Tlint)
  desktop-file-utils                             # the tests check the desktop entry (desktop-file-validate)
  shared-mime-info libglib2.0-bin                # the tests check the design-file type as a file manager sees it
  console-data console-setup-linux               # the 8 x 8 PC glyphs, converted at build time
  hershey-fonts-data                             # the stroked small and gothic fonts, converted at build time
  libgtest-dev                                   # the tests
  fp-compiler fp-units-rtl fp-units-base         # Free Pascal: the generated programs are compiled in the tests
  fpc-source-3.2.2 wine64                        # the Windows RTL and Crt sources to cross-compile them; Wine to run them
  xvfb xdotool tmux                              # the window program under a virtual display; terminal tests
  strace                                         # the tests count and fail the system calls of a generation
  g++-mingw-w64-x86-64-posix                     # the Windows programs (tools/windows.sh), cross-built with std::thread
  libstb-dev                                     # their PNG screenshots (stb's image writer and reader, header only)
  zip x11-xkb-utils                              # the Windows zip; a German keyboard for their key tests (setxkbmap)
  clang libclang-rt-14-dev                       # fuzzing with libFuzzer
  python3 sqlite3                                # the benchmark driver; the sqlite3 tool the written program is measured against
)
if [ "${1:-}" = --web ]; then
  PACKAGES=(
    cmake ninja-build zlib1g-dev                   # build; fontgen reads the gzipped console fonts
    nlohmann-json3-dev                             # design files (JSON)
    libdtl-dev                                     # the merge's diff, the same on the page (header only)
    console-data console-setup-linux hershey-fonts-data  # the fonts, converted at build time
    emscripten node-acorn                          # the compiler to WebAssembly; acorn for its JavaScript optimizer
    terser                                         # minifies the page's own scripts
    chromium firefox-esr                           # the browser tests, headless (Firefox through WebDriver BiDi)
    python3                                        # tools/web.sh --serve
  )
  # Node.js and npm (puppeteer-core for the browser tests): Debian's, unless a Node.js with npm is there.
  command -v npm >/dev/null || PACKAGES+=(nodejs npm)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
