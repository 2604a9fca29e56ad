#!/usr/bin/env bash
# Installs what is missing, builds only the window program in a build folder of its own (build-run/,
# so that a build/ of the user's keeps its settings) and starts it in a working folder outside the
# build folders ($TORVANE_HOME, else ~/torvane), made with copies of the data files where they are
# missing (tools/work_folder.sh), so that cleaning a build loses none of the user's programs, records
# or designs. Arguments go to the program: tools/run.sh class.json keeps the design in ~/torvane/class.json.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
tools/setup.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_WERROR=ON -DTORVANE_TESTS=OFF >/dev/null
cmake --build build-run --target torvane
work=${TORVANE_HOME:-$HOME/torvane}
tools/work_folder.sh "$work"
echo "working folder: $work"
cd "$work"
exec "$src/build-run/torvane" "$@"
