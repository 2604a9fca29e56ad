#!/usr/bin/env bash
# Installs what is missing, builds only the window program and starts it in a working folder outside
# build/ ($TORVANE_HOME, else ~/torvane), created with copies of the data files where they are missing,
# so that cleaning the build loses none of the user's programs, records or designs.
# Arguments go to the program: tools/run.sh class.json keeps the design in ~/torvane/class.json.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_WERROR=ON >/dev/null
cmake --build build --target torvane
work=${TORVANE_HOME:-$HOME/torvane}
mkdir -p "$work"
for f in data/*; do
  name=$(basename "$f")
  # The program matches data file names without regard to letter case; so does this check.
  if [ -z "$(find "$work" -maxdepth 1 -type f -iname "$name" -print -quit)" ]; then
    cp "$f" "$work/"
    echo "copied $name to $work"
  fi
done
echo "working folder: $work"
cd "$work"
exec "$src/build/torvane" "$@"
