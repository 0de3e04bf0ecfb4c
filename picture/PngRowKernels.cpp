#include "picture/PngRowKernels.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

std::uint32_t Pixel(const std::uint8_t* at) {
    std::uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

int ByteCost(std::uint8_t difference) {
    const int magnitude = std::abs(int(std::int8_t(difference)));
    return magnitude == 0 ? 3 : 10 + 10 * std::bit_width(unsigned(magnitude));
}

void PackRowPlain(const std::uint8_t* bgra, int width, bool alpha, std::uint8_t* out) {
    for (int x = 0; x < width; ++x, bgra += 4) {
        out[0] = bgra[2], out[1] = bgra[1], out[2] = bgra[0];
        if (alpha) out[3] = bgra[3];
        out += alpha ? 4 : 3;
    }
}

// From pixel `from` on, whose left neighbour is pixel from - 1.
unsigned FreshPixelsPlain(const std::uint8_t* bgra, const std::uint8_t* above, std::uint32_t mask, int from,
                          int width) {
    unsigned fresh = 0;
    for (int x = from; x < width; ++x) {
        const std::uint32_t p = Pixel(bgra + 4 * x) & mask;
        const bool left = x > 0 && p == (Pixel(bgra + 4 * (x - 1)) & mask);
        const bool up = above && p == (Pixel(above + 4 * x) & mask);
        fresh += !(left | up);
    }
    return fresh;
}

// Bytes [from, length): the first bpp as they are, the others as differences.
std::size_t SubCostPlain(const std::uint8_t* row, std::size_t from, std::size_t length, int bpp) {
    std::size_t cost = 0;
    for (std::size_t i = from; i < length; ++i)
        cost += std::size_t(ByteCost(i < std::size_t(bpp) ? row[i] : std::uint8_t(row[i] - row[i - std::size_t(bpp)])));
    return cost;
}

#if defined(__x86_64__)
// Eight pixels a step; within each half of the register, four pixels' 16 bytes become 12 (or
// 16). Without alpha each half stores 16 bytes of which the last 4 belong to the next step, so
// the steps stop 10 pixels before the end.
__attribute__((target("avx2"))) int PackRowAvx2(const std::uint8_t* bgra, int width, bool alpha, std::uint8_t* out) {
    int x = 0;
    if (alpha) {
        const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5,
                                               4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        for (; x + 8 <= width; x += 8) {
            const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra + 4 * x));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_shuffle_epi8(px, order));
        }
        return x;
    }
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4,
                                           10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    for (; x + 10 <= width; x += 8) {
        const __m256i packed =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra + 4 * x)), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 12), _mm256_extracti128_si256(packed, 1));
    }
    return x;
}

// Pixels [1, n) eight a step; returns the count and where it stopped.
__attribute__((target("avx2"))) unsigned FreshPixelsAvx2(const std::uint8_t* bgra, const std::uint8_t* above,
                                                          std::uint32_t mask, int width, int& stopped) {
    const __m256i keep = _mm256_set1_epi32(int(mask));
    unsigned fresh = 0;
    int x = 1;
    for (; x + 8 <= width; x += 8) {
        const __m256i p = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra + 4 * x)), keep);
        const __m256i left = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra + 4 * x - 4)), keep);
        __m256i repeats = _mm256_cmpeq_epi32(p, left);
        if (above) {
            const __m256i up = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + 4 * x)), keep);
            repeats = _mm256_or_si256(repeats, _mm256_cmpeq_epi32(p, up));
        }
        fresh += 8 - unsigned(std::popcount(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(repeats)))));
    }
    stopped = x;
    return fresh;
}

// Differences from byte bpp on, 32 a step; each byte's cost comes from two tables of 16 by its
// magnitude's high and low nibble (the larger wins: a high nibble costs more than any low one,
// and a zero high nibble costs nothing), summed by SAD.
__attribute__((target("avx2"))) std::size_t SubCostAvx2(const std::uint8_t* row, std::size_t length, int bpp,
                                                         std::size_t& stopped) {
    const __m256i high = _mm256_setr_epi8(0, 60, 70, 70, 80, 80, 80, 80, 90, 90, 90, 90, 90, 90, 90, 90, 0, 60, 70, 70,
                                          80, 80, 80, 80, 90, 90, 90, 90, 90, 90, 90, 90);
    const __m256i low = _mm256_setr_epi8(3, 20, 30, 30, 40, 40, 40, 40, 50, 50, 50, 50, 50, 50, 50, 50, 3, 20, 30, 30,
                                         40, 40, 40, 40, 50, 50, 50, 50, 50, 50, 50, 50);
    const __m256i nibble = _mm256_set1_epi8(0x0F), zero = _mm256_setzero_si256();
    __m256i sums = zero;
    std::size_t i = std::size_t(bpp);
    for (; i + 32 <= length; i += 32) {
        const __m256i difference =
            _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i - std::size_t(bpp))));
        const __m256i magnitude = _mm256_abs_epi8(difference);  // -128 stays 0x80: 128, as unsigned
        const __m256i cost =
            _mm256_max_epu8(_mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(magnitude, 4), nibble)),
                            _mm256_shuffle_epi8(low, _mm256_and_si256(magnitude, nibble)));
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(cost, zero));
    }
    stopped = i;
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return std::size_t(_mm_cvtsi128_si64(half)) + std::size_t(_mm_extract_epi64(half, 1));
}
#endif

}  // namespace

void PackRow(const std::uint8_t* bgra, int width, bool alpha, std::uint8_t* out, Simd simd) {
    int x = 0;
#if defined(__x86_64__)
    if (simd == Simd::Avx2) x = PackRowAvx2(bgra, width, alpha, out);
#endif
    (void)simd;
    PackRowPlain(bgra + 4 * x, width - x, alpha, out + std::size_t(x) * (alpha ? 4 : 3));
}

unsigned FreshPixels(const std::uint8_t* bgra, const std::uint8_t* above, std::uint32_t mask, int width, Simd simd) {
    if (width <= 0) return 0;
#if defined(__x86_64__)
    if (simd == Simd::Avx2) {
        // The first pixel has no left neighbour: plain, as is the tail.
        int stopped = 1;
        const unsigned fresh = FreshPixelsPlain(bgra, above, mask, 0, 1) + FreshPixelsAvx2(bgra, above, mask, width, stopped);
        return fresh + FreshPixelsPlain(bgra, above, mask, stopped, width);
    }
#endif
    (void)simd;
    return FreshPixelsPlain(bgra, above, mask, 0, width);
}

std::size_t SubCost(const std::uint8_t* row, std::size_t length, int bpp, Simd simd) {
#if defined(__x86_64__)
    if (simd == Simd::Avx2 && length > std::size_t(bpp)) {
        std::size_t stopped = std::size_t(bpp);
        const std::size_t vector = SubCostAvx2(row, length, bpp, stopped);
        return SubCostPlain(row, 0, std::size_t(bpp), bpp) + vector + SubCostPlain(row, stopped, length, bpp);
    }
#endif
    (void)simd;
    return SubCostPlain(row, 0, length, bpp);
}
