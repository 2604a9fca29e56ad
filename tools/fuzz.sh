#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a bounded time on its corpus.
#   tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 30 s; targets: keyscript valname declare module menu design merge)
# New inputs go to a scratch copy of the corpus; a crash leaves its input in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-30}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(keyscript valname declare module menu design merge)
jobs=$(nproc)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_FUZZ=ON -DTORVANE_TESTS=OFF -DTORVANE_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build build-fuzz -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

mkdir -p build-fuzz/artifacts
# The targets' scratch folders and the corpus copies stay in the build folder.
export TMPDIR="$PWD/build-fuzz/tmp"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
status=0
for t in "${targets[@]}"; do
  work=$(mktemp -d "$TMPDIR/corpus-XXXXXX")
  cp -r "fuzz/corpus/$t/." "$work/" 2>/dev/null || true
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="$PWD/fuzz/$t.dict")
  # Design files grow to a mebibyte, where deep nesting and long texts would show what they cost.
  max_len=8192
  [ "$t" = design ] && max_len=1048576
  echo "fuzz_$t: ${secs}s"
  if ! (cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "./fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        -print_final_stats=1 -artifact_prefix="artifacts/$t-" "$work" 2>"artifacts/$t.log"); then
    echo "fuzz_$t FAILED; the log is build-fuzz/artifacts/$t.log:"
    grep -avE '^#[0-9]+|^INFO|^MS:' "build-fuzz/artifacts/$t.log" | tail -25
    status=1
  else
    grep -aE '^stat::number_of_executed_units|^stat::new_units_added' "build-fuzz/artifacts/$t.log" | tr '\n' ' '
    echo
  fi
  rm -rf "$work"
done
rm -rf "$TMPDIR"
exit $status
