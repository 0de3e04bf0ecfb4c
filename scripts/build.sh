#!/usr/bin/env bash
# Configures and builds the native tree (build/) and the Windows tree (build-win/).
# build.sh [native|win|all] [target]   (default all; every target unless one is named)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what="${1:-all}"
target=(); [ -z "${2:-}" ] || target=(--target "$2")
jobs=$(nproc)

if [ "$what" = native ] || [ "$what" = all ]; then
  [ -f "$root/build/build.ninja" ] || cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  cmake --build "$root/build" -j "$jobs" "${target[@]}"
fi
if [ "$what" = win ] || [ "$what" = all ]; then
  [ -f "$root/build-win/build.ninja" ] || cmake -S "$root" -B "$root/build-win" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-win" -j "$jobs" "${target[@]}"
fi
