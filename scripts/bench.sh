#!/usr/bin/env bash
# Builds and runs every benchmark: bench/native/* natively (optimised, no sanitizers) and
# bench/win/* under Wine on a private Xvfb. Each prints its figures and its ratios against a
# reference measured in the same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
[ -f "$root/build-bench/build.ninja" ] || cmake -S "$root" -B "$root/build-bench" -G Ninja \
    -DYX_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench" -j "$(nproc)" --target benches >/dev/null
bash "$root/scripts/build.sh" win >/dev/null
cmake --build "$root/build-win" -j "$(nproc)" --target benches >/dev/null

for bench in "$root"/build-bench/bench/bench_*; do
  echo "== $(basename "$bench")"
  "$bench"
done

. "$root/scripts/wine-session.sh"
yx_wine_prefix "$root/build-win/wineprefix"
yx_display private
trap yx_wine_stop EXIT
for bench in "$root"/build-win/bench/bench_*.exe; do
  echo "== $(basename "$bench") (Wine, $DISPLAY)"
  (cd "$(dirname "$bench")" && wine "$bench") | tr -d '\r'
done
