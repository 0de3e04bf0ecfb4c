#!/usr/bin/env bash
# Builds both trees and runs every test layer; ends with "N passed, N failed".
#   native unit tests (ctest, ASan+UBSan), the fuzz targets, the Windows tests under
#   Wine, and the end-to-end tests that drive the real yingxia.exe under Wine+Xvfb.
set -uo pipefail
started=$SECONDS
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" || exit 1
# The benchmarks are built too (not run): a change that breaks them fails here.
{ bash "$root/scripts/build.sh" all && bash "$root/scripts/build.sh" all benches; } || { echo "0 passed, 1 failed"; exit 1; }

passed=0; failed=0
# Adds one layer to the totals: add_layer NAME EXIT-STATUS PASSED FAILED. A layer proves something
# only if it ran: no case at all, or a non-zero exit with no failed case, counts as one failure.
add_layer() {
  local p=$3 f=$4
  if [ $((p + f)) -eq 0 ] || { [ "$2" -ne 0 ] && [ "$f" -eq 0 ]; }; then
    echo "$1: $p passed, $f failed, exit status $2: counted as a failure"; f=$((f + 1))
  fi
  passed=$((passed + p)); failed=$((failed + f))
}
# The last "NAME: P passed, F failed" line of a log as "P F", or "0 0" when there is none.
summary() {
  local line; line=$(grep -E "^$1: [0-9]+ passed, [0-9]+ failed" "$2" | tail -1)
  [ -n "$line" ] && echo "$line" | sed -E 's/^[^:]*: ([0-9]+) passed, ([0-9]+) failed.*/\1 \2/' || echo 0 0
}
# run_layer NAME COMMAND...: runs a layer that ends with its own summary line and counts it.
run_layer() {
  local name=$1 log status; shift
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"; status=${PIPESTATUS[0]}
  add_layer "$name" "$status" $(summary "$name" "$log")
  rm -f "$log"
}

echo "== layers: no folder includes one above it"
run_layer layers /usr/bin/python3 "$root/scripts/check-layers.py" "$root"

echo "== texts: every text the user reads is in the language table, in both languages"
run_layer texts /usr/bin/python3 "$root/scripts/check-texts.py" "$root"

echo "== native unit tests"
# Counted from ctest's JUnit report; no report or no test at all is a failure.
ctest_xml="$root/build/ctest-results.xml"
rm -f "$ctest_xml"
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)" --output-junit "$ctest_xml")
add_layer native 0 $(/usr/bin/python3 "$root/scripts/count-results.py" "$ctest_xml")

echo "== overlay pictures"
run_layer assets /usr/bin/python3 "$root/tests/assets/check_assets.py"

echo "== fuzzing the settings-file reader and the encoders"
run_layer fuzz bash "$root/scripts/fuzz.sh"

echo "== Windows tests under Wine"
. "$root/scripts/wine-session.sh"
yx_wine_prefix "$root/build-win/wineprefix"
# A volume of 64 KB as drive Q: for the Windows tests' full-disk case (mounting needs root;
# without it that case does not run, and a case that did not run counts as failed).
small_volume=$(mktemp -d)
if mount -t tmpfs -o size=64k yx-small-volume "$small_volume" 2>/dev/null; then
  mkdir -p "$small_volume/full"
  ln -sfn "$small_volume" "$WINEPREFIX/dosdevices/q:"
  export YX_FULL_DISK='Q:\full'
else
  echo "no small volume could be mounted (not root?): the full-disk case will not run"
fi
cleanup() {
  yx_wine_stop
  rm -f "$WINEPREFIX/dosdevices/q:"
  umount "$small_volume" 2>/dev/null; rmdir "$small_volume" 2>/dev/null
}
trap cleanup EXIT
if ! yx_display private; then
  echo "no display: the Windows, end-to-end and release layers did not run"
  add_layer display 1 0 3
  cleanup; trap - EXIT
  echo "test.sh: $((SECONDS - started)) s"
  echo "$passed passed, $failed failed"
  exit 1
fi
# Counted from GoogleTest's XML report; a crash before the report counts as a failure.
win_xml="$root/build-win/tests/win/yx_win_tests.xml"
rm -f "$win_xml"
(cd "$root/build-win/tests/win" && timeout 600 wine yx_win_tests.exe --gtest_output=xml:yx_win_tests.xml) 2>&1 | tr -d '\r'
add_layer windows "${PIPESTATUS[0]}" $(/usr/bin/python3 "$root/scripts/count-results.py" "$win_xml")

echo "== end-to-end tests of yingxia.exe"
run_layer e2e timeout 1200 /usr/bin/python3 "$root/tests/e2e/run.py" --build "$root/build-win"

echo "== release: package, then install, start and uninstall under Wine"
run_layer release timeout 600 bash "$root/tests/release/run.sh"

cleanup; trap - EXIT
echo "test.sh: $((SECONDS - started)) s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
