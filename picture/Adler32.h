#pragma once
#include <cstddef>
#include <cstdint>

#include "picture/Simd.h"

// The Adler-32 checksum of zlib streams, carried on from `adler` (1 for none yet) over `size`
// more bytes: the same value as zlib's adler32, in AVX2 where the processor has it.
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size, Simd simd = FastestSimd());

// The Adler-32 of two byte runs joined, from theirs and the second one's length: bands
// compressed apart join into one stream.
std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize);
