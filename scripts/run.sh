#!/usr/bin/env bash
# Builds 映匣 and starts it under Wine: on $DISPLAY when there is one, else on a private Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" win yingxia   # only the program, none of the tests
. "$root/scripts/wine-session.sh"
yx_wine_prefix "$root/build-win/wineprefix"
yx_display
trap yx_wine_stop EXIT
if [ -n "$YX_XVFB_PID" ]; then
  echo "映匣 runs on the private display $DISPLAY (no \$DISPLAY was set)."
  echo "Look at it with: import -window root -display $DISPLAY shot.png"
fi
echo "映匣 is starting; close its window to end."
wine "$root/build-win/yingxia.exe"
