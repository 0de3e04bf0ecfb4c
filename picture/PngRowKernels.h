#pragma once
#include <cstddef>
#include <cstdint>

#include "picture/Simd.h"

// The PNG encoder's work on each row, plain and in AVX2 where the processor has it; every
// kernel gives exactly the plain one's result.

// `width` B, G, R, x pixels as R, G, B bytes, or with `alpha` as R, G, B, A.
void PackRow(const std::uint8_t* bgra, int width, bool alpha, std::uint8_t* out, Simd simd = FastestSimd());

// How many of `width` pixels repeat neither the pixel to their left nor the one above (`above`
// null for the top row), the pixels compared in the bits of `mask`. The first pixel has none to
// its left.
unsigned FreshPixels(const std::uint8_t* bgra, const std::uint8_t* above, std::uint32_t mask, int width,
                     Simd simd = FastestSimd());

// What `length` bytes of a row filtered as Sub would cost, in tenths of a bit: each difference
// to the byte `bpp` before it (the first bpp bytes as they are) costs 3 when zero, else 10 plus 10
// for each bit of its magnitude as a signed byte.
std::size_t SubCost(const std::uint8_t* row, std::size_t length, int bpp, Simd simd = FastestSimd());
