#!/bin/sh
# Runs the windowed program under a private Xvfb and types keysyms into it with xdotool.
# usage: window_run.sh PROGRAM KEYSYM... (in the folder the program is to work in)
# Exit status: the program's, 124 when it did not end in time, 77 when Xvfb or xdotool is missing.
command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || exit 77
prog=$1
shift
tmp=$(mktemp -d) || exit 1
mkfifo "$tmp/display" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
read -r num <"$tmp/display"
export DISPLAY=":$num"
SDL_AUDIODRIVER=dummy timeout 90 "$prog" >"$tmp/prog.log" 2>&1 &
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
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
cat "$tmp/prog.log" >&2
rm -rf "$tmp"
exit $status
