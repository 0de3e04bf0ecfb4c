#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with ASan+UBSan) into build-fuzz/ and runs each for a
# bounded time: the settings-file reader for [seconds], System.ini's text encoding for half of it,
# and the PNG and JPEG encoders' round trips through libpng and libjpeg for [seconds] each.
# Prints one line per target; exits 0 when no input crashed any of them.
#   fuzz.sh [seconds]   (default 20)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
seconds="${1:-20}"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")
mkdir -p "$out/corpus" "$out/gb18030-corpus" "$out/png-corpus" "$out/jpeg-corpus"

# fuzz NAME SECONDS SEEDS SOURCES-AND-LIBS... : builds one target and runs it; one line of result.
fuzz() {
    local name=$1 time=$2 seeds=$3; shift 3
    if ! clang++ "${flags[@]}" -o "$out/$name" "$@" >"$out/$name.build.log" 2>&1; then
        echo "fuzz: $name did not build, see $out/$name.build.log"
        return 1
    fi
    # New inputs go to build-fuzz/<corpus>, the seeds stay as they are.
    "$out/$name" -max_total_time="$time" -timeout=10 -artifact_prefix="$out/$name-" -print_final_stats=1 \
        "${extra[@]}" "$seeds" >"$out/$name.log" 2>&1
    local status=$?
    local runs; runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log" | tail -1)
    if [ "$status" -eq 0 ]; then
        echo "fuzz: $name: ${runs:-?} inputs in ${time} s, no crash (log: $out/$name.log)"
    else
        echo "fuzz: $name FAILED with status $status; input saved as $out/$name-crash-* (log: $out/$name.log)"
        return 1
    fi
}

# Long lines need long inputs.
extra=(-max_len=131072 -dict="$root/tests/fuzz/config.dict" "$out/corpus")
fuzz config_load_fuzzer "$seconds" "$root/tests/fuzz/seeds" \
    "$root/tests/fuzz/ConfigLoadFuzzer.cpp" "$root/config/ConfigFormat.cpp" "$root/config/ConfigFileText.cpp" \
    "$root/config/ConfigStore.cpp" "$root/config/Gb18030.cpp" "$root/config/Gb18030Tables.cpp" || exit 1
extra=(-max_len=4096 "$out/gb18030-corpus")
fuzz gb18030_fuzzer "$((seconds / 2))" "$root/tests/fuzz/gb18030-seeds" \
    "$root/tests/fuzz/Gb18030Fuzzer.cpp" "$root/config/Gb18030.cpp" "$root/config/Gb18030Tables.cpp" || exit 1
picture=("$root/capture/DibPicture.cpp" "$root/capture/PictureRows.cpp")
extra=(-max_len=65536 "$out/png-corpus")
fuzz png_round_trip_fuzzer "$seconds" "$root/tests/fuzz/picture-seeds" \
    "$root/tests/fuzz/PngRoundTripFuzzer.cpp" "${picture[@]}" "$root/capture/PngEncoder.cpp" \
    "$root/capture/ScreenDeflate.cpp" -lpng -lz || exit 1
extra=(-max_len=65536 "$out/jpeg-corpus")
fuzz jpeg_round_trip_fuzzer "$seconds" "$root/tests/fuzz/picture-seeds" \
    "$root/tests/fuzz/JpegRoundTripFuzzer.cpp" "${picture[@]}" "$root/capture/JpegEncoder.cpp" \
    "$root/capture/JpegDct.cpp" "$root/capture/JpegColour.cpp" -ljpeg -lpng -lz || exit 1
