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

// From pixel `from` on (0, or the first of a group), whose left neighbour is pixel from - 1.
Fresh FreshPixelsPlain(const std::uint8_t* bgra, const std::uint8_t* above, std::uint32_t mask, int from, int width) {
    Fresh fresh;
    bool groupFresh = false;
    for (int x = from; x < width; ++x) {
        const std::uint32_t p = Pixel(bgra + 4 * x) & mask;
        const bool left = x > 0 && p == (Pixel(bgra + 4 * (x - 1)) & mask);
        const bool up = above && p == (Pixel(above + 4 * x) & mask);
        fresh.pixels += !(left | up);
        groupFresh |= !(left | up);
        if (x % 4 == 0 || x + 1 == width) {  // a group's last pixel
            fresh.groups += groupFresh;
            groupFresh = false;
        }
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

std::uint8_t PaethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return std::uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

void PaethRowPlain(const std::uint8_t* row, const std::uint8_t* above, std::size_t from, std::size_t length, int bpp,
                   std::uint8_t* out) {
    const std::size_t step = std::size_t(bpp);
    for (std::size_t i = from; i < length; ++i) {
        const int a = i >= step ? row[i - step] : 0, c = i >= step ? above[i - step] : 0;
        out[i] = std::uint8_t(row[i] - PaethPredictor(a, above[i], c));
    }
}

std::size_t ResidualCostPlain(const std::uint8_t* bytes, std::size_t length) {
    std::size_t cost = 0;
    for (std::size_t i = 0; i < length; ++i) cost += std::size_t(ByteCost(bytes[i]));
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

// Pixels [1, n) eight a step, two groups; returns the counts and where it stopped.
__attribute__((target("avx2"))) Fresh FreshPixelsAvx2(const std::uint8_t* bgra, const std::uint8_t* above,
                                                       std::uint32_t mask, int width, int& stopped) {
    const __m256i keep = _mm256_set1_epi32(int(mask));
    Fresh fresh;
    int x = 1;
    for (; x + 8 <= width; x += 8) {
        const __m256i p = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra + 4 * x)), keep);
        const __m256i left = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra + 4 * x - 4)), keep);
        __m256i repeats = _mm256_cmpeq_epi32(p, left);
        if (above) {
            const __m256i up = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + 4 * x)), keep);
            repeats = _mm256_or_si256(repeats, _mm256_cmpeq_epi32(p, up));
        }
        const unsigned isNew = ~unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(repeats))) & 0xFF;
        fresh.pixels += unsigned(std::popcount(isNew));
        fresh.groups += unsigned((isNew & 0x0F) != 0) + unsigned((isNew & 0xF0) != 0);
    }
    stopped = x;
    return fresh;
}

// The costs of 32 bytes, summed in four 64-bit lanes. Each byte's cost comes from two tables of
// 16 by its magnitude's high and low nibble (the larger wins: a high nibble costs more than any
// low one, and a zero high nibble costs nothing), summed by SAD.
__attribute__((target("avx2"))) void AddCostAvx2(const __m256i& bytes, __m256i& sums) {
    const __m256i high = _mm256_setr_epi8(0, 60, 70, 70, 80, 80, 80, 80, 90, 90, 90, 90, 90, 90, 90, 90, 0, 60, 70, 70,
                                          80, 80, 80, 80, 90, 90, 90, 90, 90, 90, 90, 90);
    const __m256i low = _mm256_setr_epi8(3, 20, 30, 30, 40, 40, 40, 40, 50, 50, 50, 50, 50, 50, 50, 50, 3, 20, 30, 30,
                                         40, 40, 40, 40, 50, 50, 50, 50, 50, 50, 50, 50);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i magnitude = _mm256_abs_epi8(bytes);  // -128 stays 0x80: 128, as unsigned
    const __m256i cost =
        _mm256_max_epu8(_mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(magnitude, 4), nibble)),
                        _mm256_shuffle_epi8(low, _mm256_and_si256(magnitude, nibble)));
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(cost, _mm256_setzero_si256()));
}

__attribute__((target("avx2"))) std::size_t SumLanes(const __m256i& sums) {
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return std::size_t(_mm_cvtsi128_si64(half)) + std::size_t(_mm_extract_epi64(half, 1));
}

__attribute__((target("avx2"))) std::size_t ResidualCostAvx2(const std::uint8_t* bytes, std::size_t length,
                                                             std::size_t& stopped) {
    __m256i sums = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= length; i += 32) AddCostAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i)), sums);
    stopped = i;
    return SumLanes(sums);
}

// Sixteen bytes a step from byte bpp on, in 16-bit lanes, where the predictor's sums fit.
__attribute__((target("avx2"))) std::size_t PaethRowAvx2(const std::uint8_t* row, const std::uint8_t* above,
                                                         std::size_t length, int bpp, std::uint8_t* out) {
    const std::size_t step = std::size_t(bpp);
    std::size_t i = step;
    for (; i + 16 <= length; i += 16) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - step)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
        const __m256i c = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i - step)));
        const __m256i bc = _mm256_sub_epi16(b, c), ac = _mm256_sub_epi16(a, c);
        const __m256i pa = _mm256_abs_epi16(bc), pb = _mm256_abs_epi16(ac), pc = _mm256_abs_epi16(_mm256_add_epi16(bc, ac));
        // a where pa <= pb and pa <= pc, else b where pb <= pc, else c.
        const __m256i notA = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
        const __m256i bOrC = _mm256_blendv_epi8(b, c, _mm256_cmpgt_epi16(pb, pc));
        const __m256i predicted = _mm256_blendv_epi8(a, bOrC, notA);
        const __m128i packed = _mm_packus_epi16(_mm256_castsi256_si128(predicted), _mm256_extracti128_si256(predicted, 1));
        const __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(current, packed));
    }
    return i;
}

// Differences from byte bpp on, 32 a step.
__attribute__((target("avx2"))) std::size_t SubCostAvx2(const std::uint8_t* row, std::size_t length, int bpp,
                                                         std::size_t& stopped) {
    __m256i sums = _mm256_setzero_si256();
    std::size_t i = std::size_t(bpp);
    for (; i + 32 <= length; i += 32) {
        const __m256i difference =
            _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i - std::size_t(bpp))));
        AddCostAvx2(difference, sums);
    }
    stopped = i;
    return SumLanes(sums);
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

Fresh FreshPixels(const std::uint8_t* bgra, const std::uint8_t* above, std::uint32_t mask, int width, Simd simd) {
    if (width <= 0) return {};
#if defined(__x86_64__)
    if (simd == Simd::Avx2) {
        // The first pixel has no left neighbour: plain, as is the tail.
        int stopped = 1;
        const Fresh first = FreshPixelsPlain(bgra, above, mask, 0, 1);
        const Fresh vector = FreshPixelsAvx2(bgra, above, mask, width, stopped);
        const Fresh tail = FreshPixelsPlain(bgra, above, mask, stopped, width);
        return {first.pixels + vector.pixels + tail.pixels, first.groups + vector.groups + tail.groups};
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

void PaethRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, int bpp, std::uint8_t* out,
              Simd simd) {
#if defined(__x86_64__)
    if (simd == Simd::Avx2 && length > std::size_t(bpp)) {
        PaethRowPlain(row, above, 0, std::size_t(bpp), bpp, out);
        const std::size_t stopped = PaethRowAvx2(row, above, length, bpp, out);
        return PaethRowPlain(row, above, stopped, length, bpp, out);
    }
#endif
    (void)simd;
    PaethRowPlain(row, above, 0, length, bpp, out);
}

std::size_t ResidualCost(const std::uint8_t* bytes, std::size_t length, Simd simd) {
#if defined(__x86_64__)
    if (simd == Simd::Avx2) {
        std::size_t stopped = 0;
        const std::size_t vector = ResidualCostAvx2(bytes, length, stopped);
        return vector + ResidualCostPlain(bytes + stopped, length - stopped);
    }
#endif
    (void)simd;
    return ResidualCostPlain(bytes, length);
}
