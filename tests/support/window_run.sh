#!/bin/sh
# Runs the windowed program on a private Xvfb and types keysyms into it with xdotool.
# usage: window_run.sh PROGRAM KEYSYM... (in the folder the program is to work in)
# Exit status: the program's, 124 when it did not end in time, 77 when Xvfb or xdotool is missing.
command -v xdotool >/dev/null 2>&1 || exit 77
[ -n "$TORVANE_XVFB" ] || exec "$(dirname "$0")/xvfb.sh" "$0" "$@"
prog=$1
shift
log=$(mktemp "${TMPDIR:-/tmp}/window-run.XXXXXX") || exit 1
timeout 90 "$prog" >"$log" 2>&1 &
pid=$!
status=1
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Torvane for Pascal$' | head -n 1)
if [ -n "$wid" ] && timeout 10 xdotool windowfocus --sync "$wid"; then
  timeout 60 xdotool key --delay 40 "$@"
  # The program ends by itself after the last key; timeout ends it (124) if it does not.
  wait "$pid"
  status=$?
else
  echo "no window appeared" >&2
  kill "$pid" 2>/dev/null
fi
cat "$log" >&2
rm -f "$log"
exit $status
