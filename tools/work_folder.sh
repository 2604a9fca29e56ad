#!/usr/bin/env bash
# Makes the working folder of tools/run.sh, with a copy of each shipped data file (data/) whose name,
# in any letter case (as the program matches it), is not there yet. A name that is there, whatever
# stands at it (the user's own file, a link to the user's own template or to nothing, a folder), is
# left alone: nothing is replaced and nothing is written through a link.
# usage: tools/work_folder.sh DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=${1:?usage: tools/work_folder.sh DIR}
mkdir -p "$work"
for f in "$src"/data/*; do
  name=$(basename "$f")
  # -mindepth 1 keeps the folder itself out; no -type: a link or a folder of that name counts too.
  if [ -z "$(find "$work" -mindepth 1 -maxdepth 1 -iname "$name" -print -quit)" ]; then
    cp --no-clobber -- "$f" "$work/$name"
    echo "copied $name to $work"
  fi
done
