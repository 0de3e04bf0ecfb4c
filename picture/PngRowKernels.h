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
// its left. And how many groups of pixels hold one or more of them, the groups being the first
// pixel alone, then pixels 1-4, 5-8 and so on: a photo's repeats are single pixels here and
// there, which matches cannot use, and leave no group without a new pixel.
struct Fresh {
    unsigned pixels = 0;
    unsigned groups = 0;
    bool operator==(const Fresh&) const = default;
};
Fresh FreshPixels(const std::uint8_t* bgra, const std::uint8_t* above, std::uint32_t mask, int width,
                  Simd simd = FastestSimd());

// What `length` bytes of a row filtered as Sub would cost, in tenths of a bit: each difference
// to the byte `bpp` before it (the first bpp bytes as they are) costs 3 when zero, else 10 plus 10
// for each bit of its magnitude as a signed byte.
std::size_t SubCost(const std::uint8_t* row, std::size_t length, int bpp, Simd simd = FastestSimd());

// The row filtered as Paeth: each byte less the one of its left neighbour, the byte above or the
// byte above-left that is nearest to left + above - above-left (`above` holds the row above, all
// zeros for the top row; the first bpp bytes have no left neighbours, counted as zero).
void PaethRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, int bpp, std::uint8_t* out,
              Simd simd = FastestSimd());

// What `length` filtered bytes would cost, in tenths of a bit, by SubCost's measure of each byte.
std::size_t ResidualCost(const std::uint8_t* bytes, std::size_t length, Simd simd = FastestSimd());
