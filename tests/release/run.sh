#!/usr/bin/env bash
# Packages the release, then checks it (check_release.py) under Wine in a copy of the test run's
# prefix, so that what the installer registers never reaches the prefix that the runs share.
# Needs the environment of scripts/wine-session.sh; ends with "release: N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
: "${WINEPREFIX:?run inside the environment of scripts/wine-session.sh, as scripts/test.sh does}"
if ! bash "$root/scripts/package.sh"; then echo "release: 0 passed, 1 failed"; exit 1; fi

# The shared prefix's registry is complete on disk once its wineserver has ended.
wineserver -k >/dev/null 2>&1; wineserver -w
prefix="$root/build-win/wineprefix-release"
rm -rf "$prefix"; cp -a "$WINEPREFIX" "$prefix"
# winemenubuilder would turn the Start-menu shortcut into a menu entry of this Linux user.
WINEPREFIX="$prefix" WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" \
    /usr/bin/python3 "$root/tests/release/check_release.py" --build "$root/build-win" --dist "$root/dist"
status=$?
WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1; WINEPREFIX="$prefix" wineserver -w
rm -rf "$prefix"
exit $status
