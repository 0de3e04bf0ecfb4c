#!/usr/bin/env bash
# Builds the settings-file fuzzer (clang's libFuzzer with ASan+UBSan) into build-fuzz/ and runs it
# for a bounded time. Prints one line; exits 0 when no input crashed it.
#   fuzz.sh [seconds]   (default 20)
# The program's GBK literals need -fexec-charset=GBK, which clang lacks: only the files that
# Load and Save need are compiled here, and none of them depends on those bytes.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
seconds="${1:-20}"
mkdir -p "$out/corpus"

if ! clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root" -o "$out/config_load_fuzzer" \
        "$root/tests/fuzz/ConfigLoadFuzzer.cpp" "$root/config/ConfigFormat.cpp" "$root/config/ConfigStore.cpp" \
        >"$out/build.log" 2>&1; then
    echo "fuzz: the fuzzer did not build, see $out/build.log"
    exit 1
fi

# Long lines need long inputs; new inputs go to build-fuzz/corpus, the seeds stay as they are.
"$out/config_load_fuzzer" -max_total_time="$seconds" -max_len=131072 -timeout=10 \
    -dict="$root/tests/fuzz/config.dict" -artifact_prefix="$out/" -print_final_stats=1 \
    "$out/corpus" "$root/tests/fuzz/seeds" >"$out/fuzz.log" 2>&1
status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/fuzz.log" | tail -1)
if [ "$status" -eq 0 ]; then
    echo "fuzz: ${runs:-?} inputs in ${seconds} s, no crash (log: $out/fuzz.log)"
else
    echo "fuzz: FAILED with status $status; input saved as $out/crash-* (log: $out/fuzz.log)"
    exit 1
fi
