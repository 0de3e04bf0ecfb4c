#!/usr/bin/env bash
# Configures and builds the native tree (build/) and the Windows tree (build-win/).
# build.sh [native|win|all]   (default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what="${1:-all}"
jobs=$(nproc)

if [ "$what" = native ] || [ "$what" = all ]; then
  [ -f "$root/build/build.ninja" ] || cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  cmake --build "$root/build" -j "$jobs"
fi
if [ "$what" = win ] || [ "$what" = all ]; then
  [ -f "$root/build-win/build.ninja" ] || cmake -S "$root" -B "$root/build-win" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-win" -j "$jobs"
fi
