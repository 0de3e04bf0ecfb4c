#include "picture/JpegColour.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// libjpeg's constants: FIX(x) = x * 65536 rounded.
constexpr std::int32_t kYr = 19595, kYg = 38470, kYb = 7471;
constexpr std::int32_t kCbR = 11059, kCbG = 21709, kHalf = 32768;
constexpr std::int32_t kCrG = 27439, kCrB = 5329;
constexpr std::int32_t kChromaOffset = (128 << 16) + kHalf - 1;

// Y, Cb and Cr of B, G and R (0 to 255 each, and so is each result): of one pixel, or of one
// pixel on each lane, so every kernel does exactly the same arithmetic. Always inlined: in an
// AVX2 function the lanes become AVX2's.
template <class V>
[[gnu::always_inline]] inline void ToYCbCr(const V& b, const V& g, const V& r, V& y, V& cb, V& cr) {
    y = (kYr * r + kYg * g + kYb * b + kHalf) >> 16;
    cb = (kHalf * b - kCbR * r - kCbG * g + kChromaOffset) >> 16;
    cr = (kHalf * r - kCrG * g - kCrB * b + kChromaOffset) >> 16;
}

inline void ConvertPixel(const std::uint8_t* p, std::uint8_t& y, std::uint8_t& cb, std::uint8_t& cr) {
    std::int32_t ly, lcb, lcr;
    ToYCbCr<std::int32_t>(p[0], p[1], p[2], ly, lcb, lcr);
    y = std::uint8_t(ly), cb = std::uint8_t(lcb), cr = std::uint8_t(lcr);
}

#if defined(__SSE2__)
// Four pixels at a time. Returns how many pixels it converted.
int ConvertSse2(const std::uint8_t* bgra, int width, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr) {
    // Every sample is 0 to 255 already: packing to bytes keeps it.
    auto store = [](std::uint8_t* to, const Lanes4& samples) {
        const __m128i words = _mm_packs_epi32(__m128i(samples), __m128i(samples));
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(to, &bytes, 4);
    };
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const Lanes4 px = Lanes4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgra + 4 * x)));
        Lanes4 ly, lcb, lcr;
        ToYCbCr<Lanes4>(px & 0xFF, (px >> 8) & 0xFF, (px >> 16) & 0xFF, ly, lcb, lcr);
        store(y + x, ly);
        store(cb + x, lcb);
        store(cr + x, lcr);
    }
    return x;
}
#endif

#if defined(__x86_64__)
// Sixteen pixels a step, eight to a register, each channel's products summed by 16-bit multiply-
// adds: the same integers as ToYCbCr, in two multiply-adds per result where 32-bit multiplies
// take three. A coefficient of 32768 or more does not fit a 16-bit factor: Y's green is taken as
// 65536 - 27066 (a shift and a multiply-add), and Cb and Cr are summed negated, so their 32768
// becomes -32768.
__attribute__((target("avx2"))) int ConvertAvx2(const std::uint8_t* bgra, int width, std::uint8_t* y, std::uint8_t* cb,
                                                std::uint8_t* cr) {
    // Packing works within each half of the register: two results a and b pack to words as
    // a0-3 b0-3 | a4-7 b4-7, and to bytes as the same twice, so the four-byte groups 0, 4, 1
    // and 5 are the sixteen samples in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    auto store = [&](std::uint8_t* to, __m256i first, __m256i second) __attribute__((target("avx2"))) {
        const __m256i words = _mm256_packs_epi32(first, second);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(bytes));
    };
    // Each pixel's words: blue and red from one mask, green and (unused) alpha from another.
    const __m256i words = _mm256_set1_epi32(0x00FF00FF);
    const __m256i yBlueRed = _mm256_set1_epi32(kYr << 16 | kYb), yGreen = _mm256_set1_epi32((kYg - 65536) & 0xFFFF);
    const __m256i cbBlueRed = _mm256_set1_epi32(kCbR << 16 | 0x8000), cbGreen = _mm256_set1_epi32(kCbG);
    const __m256i crBlueRed = _mm256_set1_epi32(std::int32_t(0x8000u << 16) | kCrB), crGreen = _mm256_set1_epi32(kCrG);
    const __m256i half = _mm256_set1_epi32(kHalf), chroma = _mm256_set1_epi32(kChromaOffset);
    auto convert = [&](const std::uint8_t* at, __m256i& ly, __m256i& lcb, __m256i& lcr) __attribute__((target("avx2"))) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i blueRed = _mm256_and_si256(px, words);
        const __m256i green = _mm256_and_si256(_mm256_srli_epi32(px, 8), words);
        const __m256i greenHigh = _mm256_slli_epi32(green, 16);  // the alpha word shifts out
        ly = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(blueRed, yBlueRed),
                                                                 _mm256_madd_epi16(green, yGreen)),
                                                _mm256_add_epi32(greenHigh, half)), 16);
        lcb = _mm256_srai_epi32(_mm256_sub_epi32(chroma, _mm256_add_epi32(_mm256_madd_epi16(blueRed, cbBlueRed),
                                                                          _mm256_madd_epi16(green, cbGreen))), 16);
        lcr = _mm256_srai_epi32(_mm256_sub_epi32(chroma, _mm256_add_epi32(_mm256_madd_epi16(blueRed, crBlueRed),
                                                                          _mm256_madd_epi16(green, crGreen))), 16);
    };
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i y0, cb0, cr0, y1, cb1, cr1;
        convert(bgra + 4 * x, y0, cb0, cr0);
        convert(bgra + 4 * x + 32, y1, cb1, cr1);
        store(y + x, y0, y1);
        store(cb + x, cb0, cb1);
        store(cr + x, cr0, cr1);
    }
    return x;
}
#endif

}  // namespace

void ConvertRowToYCbCr(const std::uint8_t* bgra, int width, int paddedWidth, std::uint8_t* y, std::uint8_t* cb,
                       std::uint8_t* cr, Simd simd) {
    int x = 0;
#if defined(__x86_64__)
    if (simd == Simd::Avx2) x = ConvertAvx2(bgra, width, y, cb, cr);
#endif
#if defined(__SSE2__)
    if (simd != Simd::Plain) x += ConvertSse2(bgra + 4 * x, width - x, y + x, cb + x, cr + x);
#endif
    for (; x < width; ++x) ConvertPixel(bgra + 4 * x, y[x], cb[x], cr[x]);
    for (; x < paddedWidth; ++x) y[x] = y[width - 1], cb[x] = cb[width - 1], cr[x] = cr[width - 1];
}

void Subsample2x2(const std::uint8_t* rows, int paddedWidth, std::uint8_t* out, Simd simd) {
    const std::size_t stride = std::size_t(paddedWidth);
    for (int r = 0; r < 8; ++r) {
        const std::uint8_t* a = rows + 2 * r * stride;
        const std::uint8_t* b = a + stride;
        std::uint8_t* o = out + std::size_t(r) * (stride / 2);
        int x = 0;
#if defined(__SSE2__)
        // Eight samples from eight pairs of each row: each 16-bit lane holds a pair, its low byte the
        // even sample, its high byte the odd one.
        if (simd != Simd::Plain) {
            const __m128i low = _mm_set1_epi16(0x00FF), rounding = _mm_set_epi16(2, 1, 2, 1, 2, 1, 2, 1);
            for (; 2 * x + 16 <= paddedWidth; x += 8) {
                const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * x));
                const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * x));
                const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(top, low), _mm_srli_epi16(top, 8)),
                                                  _mm_add_epi16(_mm_and_si128(bottom, low), _mm_srli_epi16(bottom, 8)));
                const __m128i mean = _mm_srli_epi16(_mm_add_epi16(sum, rounding), 2);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o + x), _mm_packus_epi16(mean, mean));
            }
        }
#endif
        for (; x < paddedWidth / 2; ++x)
            o[x] = std::uint8_t((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 1 + (x & 1)) >> 2);
    }
}
