#!/bin/sh
# fpc-win64.sh: builds the Windows program NAME.exe from a written NAME.Pas (and the unit
# TorvaneRecords.pas beside it) on Linux, with Debian's fp-compiler and fpc-source-3.2.2.
#
#   tools/fpc-win64.sh FOLDER/NAME.Pas [FPC OPTION]...
#
# Free Pascal's Windows units are built once from their sources into FOLDER/units-win64 (where the
# program's own units go too, apart from the Linux build's); NAME.exe is written beside NAME.Pas.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 FOLDER/NAME.Pas [FPC OPTION]..." >&2
  exit 2
fi
src=/usr/share/fpcsrc/3.2.2
if [ ! -d "$src/rtl/win64" ]; then
  echo "$0: the Windows RTL sources are missing: apt-get install fpc-source-3.2.2" >&2
  exit 2
fi
flags=
for d in rtl/win64 rtl/win rtl/win/wininc rtl/inc rtl/objpas rtl/objpas/sysutils rtl/objpas/classes \
         rtl/x86_64 packages/rtl-console/src/win packages/rtl-console/src/inc packages/rtl-objpas/src/inc \
         packages/rtl-objpas/src/win; do
  flags="$flags -Fu$src/$d -Fi$src/$d"
done
cd "$(dirname "$1")"
program=$(basename "$1")
shift
mkdir -p units-win64
if [ ! -f units-win64/crt.ppu ]; then
  # The RTL has warnings of its own: built without the program's options.
  printf 'program Cache;\nuses Crt, Windows, SysUtils, Math;\nbegin\nend.\n' > units-win64/cache.pas
  (cd units-win64 && fpc -Twin64 -Px86_64 -v0 -FU. $flags cache.pas > /dev/null)
fi
exec fpc -Twin64 -Px86_64 -FUunits-win64 -FE. $flags "$@" "$program"
