#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang's libFuzzer with ASan+UBSan) in build-fuzz/ and runs
# each for a bounded time: the settings-file reader for [seconds], System.ini's text encoding for
# half of it, and the PNG and JPEG encoders' round trips through libpng and libjpeg for [seconds]
# each. Prints one line per target and ends with "fuzz: N passed, N failed".
#   fuzz.sh [seconds]   (default 20)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
seconds="${1:-20}"
mkdir -p "$out"

if ! { [ -f "$out/build.ninja" ] || CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DYX_FUZZ=ON \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$out/configure.log" 2>&1; } ||
   ! cmake --build "$out" -j "$(nproc)" --target fuzzers >"$out/build.log" 2>&1; then
  echo "fuzz: the targets did not build, see $out/build.log or $out.configure.log"
  echo "fuzz: 0 passed, 1 failed"
  exit 1
fi

passed=0; failed=0
# fuzz NAME SECONDS SEEDS OPTIONS...: runs one target; one line of result. New inputs go to
# build-fuzz/NAME-corpus, the seeds stay as they are.
fuzz() {
  local name=$1 time=$2 seeds=$3; shift 3
  mkdir -p "$out/$name-corpus"
  "$out/tests/fuzz/${name}_fuzzer" -max_total_time="$time" -timeout=10 -artifact_prefix="$out/$name-" \
      -print_final_stats=1 "$@" "$out/$name-corpus" "$seeds" >"$out/$name.log" 2>&1
  local status=$?
  local runs; runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $name: ${runs:-?} inputs in ${time} s, no crash (log: $out/$name.log)"; passed=$((passed + 1))
  else
    echo "fuzz: $name FAILED with status $status; input saved as $out/$name-crash-* (log: $out/$name.log)"
    failed=$((failed + 1))
  fi
}

# Long lines need long inputs.
fuzz config_load "$seconds" "$root/tests/fuzz/seeds" -max_len=131072 -dict="$root/tests/fuzz/config.dict"
fuzz gb18030 "$((seconds / 2))" "$root/tests/fuzz/gb18030-seeds" -max_len=4096
fuzz png_round_trip "$seconds" "$root/tests/fuzz/picture-seeds" -max_len=65536
fuzz jpeg_round_trip "$seconds" "$root/tests/fuzz/picture-seeds" -max_len=65536
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
