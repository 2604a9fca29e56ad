#!/bin/sh
# Runs a command on a private Xvfb of 1280 x 1024 (a display number of its own) with SDL's silent audio
# driver, then stops the server. Tests and benchmarks start every virtual display through this script.
# usage: xvfb.sh COMMAND [ARG...]
# Exit status: the command's; 77 when Xvfb is missing or does not come up.
command -v Xvfb >/dev/null 2>&1 || exit 77
tmp=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX") || exit 1
mkfifo "$tmp/display" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
read -r num <"$tmp/display"
if [ -z "$num" ]; then
  cat "$tmp/xvfb.log" >&2
  rm -rf "$tmp"
  exit 77
fi
DISPLAY=":$num" SDL_AUDIODRIVER=dummy TORVANE_XVFB=1 "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$tmp"
exit $status
