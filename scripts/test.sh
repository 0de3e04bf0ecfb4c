#!/usr/bin/env bash
# Builds both trees and runs every test layer; ends with "N passed, N failed".
#   native unit tests (ctest, ASan+UBSan), the settings-file fuzzer, the Windows tests under
#   Wine, and the end-to-end tests that drive the real yingxia.exe under Wine+Xvfb.
set -uo pipefail
started=$SECONDS
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" || exit 1
bash "$root/scripts/build.sh" all || { echo "0 passed, 1 failed"; exit 1; }

passed=0; failed=0
count() { passed=$((passed + $1)); failed=$((failed + $2)); }

echo "== native unit tests"
ctest_log=$(mktemp)
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)") 2>&1 | tee "$ctest_log"
total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$ctest_log" | tail -1)
if [ -n "$total" ]; then set -- $total; count $(($1 - $2)) "$2"; else count 0 1; fi
rm -f "$ctest_log"

echo "== overlay pictures"
assets_log=$(/usr/bin/python3 "$root/tests/assets/check_assets.py" 2>&1)
echo "$assets_log"
line=$(echo "$assets_log" | grep -E '^assets: [0-9]+ passed, [0-9]+ failed' | tail -1)
if [ -n "$line" ]; then
  set -- $(echo "$line" | sed 's/assets: \([0-9]*\) passed, \([0-9]*\) failed.*/\1 \2/'); count "$1" "$2"
else count 0 1; fi

echo "== fuzzing the settings-file reader"
if bash "$root/scripts/fuzz.sh"; then count 1 0; else count 0 1; fi

echo "== Windows tests under Wine"
. "$root/scripts/wine-session.sh"
yx_wine_prefix "$root/build-win/wineprefix"
yx_display private
trap yx_wine_stop EXIT
# A layer that does not run (missing program, crash before its summary) counts as a failure.
win_log=$(mktemp)
(cd "$root/build-win/tests/win" && timeout 600 wine yx_win_tests.exe) 2>&1 | tr -d '\r' | tee "$win_log"
ok=$(grep -c '^\[       OK \]' "$win_log"); bad=$(grep -c '^\[  FAILED  \] [^0-9]' "$win_log")
grep -q '^\[  PASSED  \]' "$win_log" || [ "$bad" -gt 0 ] || bad=1
count "$ok" "$bad"
rm -f "$win_log"

echo "== end-to-end tests of yingxia.exe"
e2e_log=$(mktemp)
timeout 1200 /usr/bin/python3 "$root/tests/e2e/run.py" --build "$root/build-win" 2>&1 | tee "$e2e_log"
line=$(grep -E '^e2e: [0-9]+ passed, [0-9]+ failed' "$e2e_log" | tail -1)
if [ -n "$line" ]; then
  set -- $(echo "$line" | sed 's/e2e: \([0-9]*\) passed, \([0-9]*\) failed.*/\1 \2/'); count "$1" "$2"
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
