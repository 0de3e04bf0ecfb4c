#!/usr/bin/env bash
# Builds the PNG encoder of an earlier commit as a library the corpus benchmark loads beside the
# current one (bench_corpus --old LIBRARY), so both are measured in the same rounds.
#   old-encoder.sh COMMIT OUTPUT.so
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
commit="$1"
output=$(realpath -m "$2")
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
git -C "$root" archive "$commit" picture | tar -x -C "$tree"
cat >"$tree/entry.cpp" <<'CPP'
#include <cstring>
#include "picture/PngEncoder.h"
extern "C" __attribute__((visibility("default"))) std::size_t yx_old_encode_png(
    const std::uint32_t* bgrx, int width, int height, int threads, std::uint8_t* out, std::size_t capacity) {
    Picture picture;
    picture.width = width, picture.height = height;
    picture.top = reinterpret_cast<const std::uint8_t*>(bgrx);
    picture.stride = std::ptrdiff_t(width) * 4;
    ImageBytes file;
    if (EncodePng(picture, file, threads) != EncodeResult::kEncoded || file.size() > capacity) return 0;
    std::memcpy(out, file.data(), file.size());
    return file.size();
}
CPP
# The benchmark's own build: optimised, no sanitizers; everything but the entry point hidden, so
# the two encoders' names never meet.
g++ -std=c++20 -O3 -DNDEBUG -fPIC -shared -fvisibility=hidden -Wl,-Bsymbolic -I"$tree" \
    "$tree"/picture/*.cpp "$tree/entry.cpp" -lz -pthread -o "$output"
echo "$output"
