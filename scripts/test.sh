#!/usr/bin/env bash
# Builds both trees and runs every test layer; ends with "N passed, N failed".
#   native unit tests (ctest, ASan+UBSan), the fuzz targets, the Windows tests under
#   Wine, and the end-to-end tests that drive the real yingxia.exe under Wine+Xvfb.
set -uo pipefail
started=$SECONDS
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" || exit 1
bash "$root/scripts/build.sh" all || { echo "0 passed, 1 failed"; exit 1; }

passed=0; failed=0
count() { passed=$((passed + $1)); failed=$((failed + $2)); }

echo "== native unit tests"
# Counted from ctest's JUnit report; no report or no test at all is a failure.
ctest_xml="$root/build/ctest-results.xml"
rm -f "$ctest_xml"
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)" --output-junit "$ctest_xml")
count $(/usr/bin/python3 "$root/scripts/count-results.py" "$ctest_xml")

echo "== overlay pictures"
assets_log=$(/usr/bin/python3 "$root/tests/assets/check_assets.py" 2>&1)
echo "$assets_log"
line=$(echo "$assets_log" | grep -E '^assets: [0-9]+ passed, [0-9]+ failed' | tail -1)
if [ -n "$line" ]; then
  set -- $(echo "$line" | sed 's/assets: \([0-9]*\) passed, \([0-9]*\) failed.*/\1 \2/'); count "$1" "$2"
else count 0 1; fi

echo "== fuzzing the settings-file reader and the encoders"
fuzz_log=$(bash "$root/scripts/fuzz.sh" 2>&1); fuzz_status=$?
echo "$fuzz_log"
fuzz_ok=$(echo "$fuzz_log" | grep -c ': .* no crash')
fuzz_bad=$(echo "$fuzz_log" | grep -c -v ': .* no crash')
[ "$fuzz_status" -eq 0 ] || [ "$fuzz_bad" -gt 0 ] || fuzz_bad=1
count "$fuzz_ok" "$fuzz_bad"

echo "== Windows tests under Wine"
. "$root/scripts/wine-session.sh"
yx_wine_prefix "$root/build-win/wineprefix"
trap yx_wine_stop EXIT
if ! yx_display private; then
  echo "no display: the Windows, end-to-end and release layers did not run"
  count 0 3
  yx_wine_stop; trap - EXIT
  echo "test.sh: $((SECONDS - started)) s"
  echo "$passed passed, $failed failed"
  exit 1
fi
# Counted from GoogleTest's XML report. A layer that does not run (missing program, crash before
# its report, no test at all) or a non-zero exit without a failed case counts as a failure.
win_xml="$root/build-win/tests/win/yx_win_tests.xml"
rm -f "$win_xml"
(cd "$root/build-win/tests/win" && timeout 600 wine yx_win_tests.exe --gtest_output=xml:yx_win_tests.xml) 2>&1 | tr -d '\r'
win_status=${PIPESTATUS[0]}
set -- $(/usr/bin/python3 "$root/scripts/count-results.py" "$win_xml")
if [ "$win_status" -ne 0 ] && [ "$2" -eq 0 ]; then
  echo "Windows tests: wine exited with $win_status"; set -- "$1" 1
fi
count "$1" "$2"

echo "== end-to-end tests of yingxia.exe"
e2e_log=$(mktemp)
timeout 1200 /usr/bin/python3 "$root/tests/e2e/run.py" --build "$root/build-win" 2>&1 | tee "$e2e_log"
e2e_status=${PIPESTATUS[0]}
line=$(grep -E '^e2e: [0-9]+ passed, [0-9]+ failed' "$e2e_log" | tail -1)
if [ -n "$line" ]; then
  set -- $(echo "$line" | sed 's/e2e: \([0-9]*\) passed, \([0-9]*\) failed.*/\1 \2/')
  # No case run, or a non-zero exit without a failed case, is a failure too.
  if [ $(($1 + $2)) -eq 0 ] || { [ "$e2e_status" -ne 0 ] && [ "$2" -eq 0 ]; }; then
    echo "end-to-end tests: $1 passed, $2 failed, exit status $e2e_status"; set -- "$1" 1
  fi
  count "$1" "$2"
else count 0 1; fi
rm -f "$e2e_log"

echo "== release: package, then install, start and uninstall under Wine"
release_log=$(mktemp)
timeout 600 bash "$root/tests/release/run.sh" 2>&1 | tee "$release_log"
line=$(grep -E '^release: [0-9]+ passed, [0-9]+ failed' "$release_log" | tail -1)
if [ -n "$line" ]; then
  set -- $(echo "$line" | sed 's/release: \([0-9]*\) passed, \([0-9]*\) failed.*/\1 \2/'); count "$1" "$2"
else count 0 1; fi
rm -f "$release_log"

yx_wine_stop; trap - EXIT
echo "test.sh: $((SECONDS - started)) s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
