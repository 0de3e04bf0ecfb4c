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
# Memory of a 4K and a 12000x8000 save with the put after it, path alone and with the picture.
echo "== bench_save_cycle.exe --peak-put (Wine, $DISPLAY)"
(cd "$root/build-win/bench" && wine bench_save_cycle.exe --peak-put) | tr -d '\r'

# The overlay again on a virtual screen of two monitors and on a 4K screen at 200 %. Wine reads
# monitors and display scale when its server starts, so it is restarted for each.
display_settings() {  # display_settings LOGPIXELS USEXRANDR: registry values ("-" removes the second)
  local reg="$root/build-win/display.reg"
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=%s\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"UseXRandR"=%s\n' \
    "$1" "$2" >"$reg"
  stop_wineserver
  env -u DISPLAY wine reg import "Z:${reg//\//\\}" >/dev/null 2>&1
  stop_wineserver
}
# The server may have ended by itself once its last program closed: nothing to kill is fine.
stop_wineserver() { wineserver -k 2>/dev/null || true; wineserver -w || true; }
redraw="$root/build-win/bench/bench_overlay_redraw.exe"
own_display=$DISPLAY
fifo=$(mktemp -u); mkfifo "$fifo"
Xephyr -displayfd 4 -screen 1920x1080 -screen 1280x1024 +xinerama -nolisten tcp 4>"$fifo" >/dev/null 2>&1 &
xephyr=$!
read -r number <"$fifo"; rm -f "$fifo"
display_settings dword:00000060 '"N"'
echo "== $(basename "$redraw") (Wine, two monitors 1920x1080 + 1280x1024 on Xephyr :$number)"
(cd "$(dirname "$redraw")" && DISPLAY=":$number" wine "$redraw") | tr -d '\r'
stop_wineserver
kill "$xephyr"; wait "$xephyr" 2>/dev/null || true

fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 3840x2160x24 -nolisten tcp 4>"$fifo" >/dev/null 2>&1 &
big=$!
read -r number <"$fifo"; rm -f "$fifo"
display_settings dword:000000c0 -
echo "== $(basename "$redraw") (Wine, 3840x2160 at 200 % on Xvfb :$number)"
(cd "$(dirname "$redraw")" && DISPLAY=":$number" wine "$redraw") | tr -d '\r'
display_settings dword:00000060 -
kill "$big"; wait "$big" 2>/dev/null || true
export DISPLAY=$own_display
