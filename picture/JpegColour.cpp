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

inline void ConvertPixel(const std::uint8_t* p, std::uint8_t& y, std::uint8_t& cb, std::uint8_t& cr) {
    const std::int32_t b = p[0], g = p[1], r = p[2];
    y = std::uint8_t((kYr * r + kYg * g + kYb * b + kHalf) >> 16);
    cb = std::uint8_t((-kCbR * r - kCbG * g + kHalf * b + kChromaOffset) >> 16);
    cr = std::uint8_t((kHalf * r - kCrG * g - kCrB * b + kChromaOffset) >> 16);
}

#if defined(__SSE2__)
// Four pixels at a time in 32-bit lanes: the same arithmetic as ConvertPixel, so the result
// is bit for bit the same. Returns how many pixels it converted.
int ConvertSse2(const std::uint8_t* bgra, int width, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr) {
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i half = _mm_set1_epi32(kHalf), offset = _mm_set1_epi32(kChromaOffset);
    auto mul = [](__m128i a, std::int32_t c) {
        // a and c are below 2^16 and non-negative: the low 32 bits of the product are exact.
        const __m128i cc = _mm_set1_epi32(c);
        const __m128i even = _mm_mul_epu32(a, cc);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), cc);
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    };
    // Every sample is 0 to 255 already: packing to bytes keeps it.
    auto store = [](std::uint8_t* to, __m128i samples) {
        const __m128i words = _mm_packs_epi32(samples, samples);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(to, &bytes, 4);
    };
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgra + 4 * x));
        const __m128i b = _mm_and_si128(px, low);
        const __m128i g = _mm_and_si128(_mm_srli_epi32(px, 8), low);
        const __m128i r = _mm_and_si128(_mm_srli_epi32(px, 16), low);
        store(y + x, _mm_srai_epi32(
                         _mm_add_epi32(_mm_add_epi32(mul(r, kYr), mul(g, kYg)), _mm_add_epi32(mul(b, kYb), half)), 16));
        store(cb + x, _mm_srai_epi32(
                          _mm_add_epi32(_mm_sub_epi32(_mm_sub_epi32(mul(b, kHalf), mul(r, kCbR)), mul(g, kCbG)), offset), 16));
        store(cr + x, _mm_srai_epi32(
                          _mm_add_epi32(_mm_sub_epi32(_mm_sub_epi32(mul(r, kHalf), mul(g, kCrG)), mul(b, kCrB)), offset), 16));
    }
    return x;
}
#endif

#if defined(__x86_64__)
// Eight pixels at a time, with AVX2's 32-bit multiply.
__attribute__((target("avx2"))) int ConvertAvx2(const std::uint8_t* bgra, int width, std::uint8_t* y, std::uint8_t* cb,
                                                std::uint8_t* cr) {
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i half = _mm256_set1_epi32(kHalf), offset = _mm256_set1_epi32(kChromaOffset);
    // The lambdas capture so that none gets a plain function's copy, which would lack AVX.
    auto mul = [&](__m256i a, std::int32_t c) __attribute__((target("avx2"))) {
        return _mm256_mullo_epi32(a, _mm256_set1_epi32(c));
    };
    // Packing works within each half of the register: the bytes come out as 0-3 x4, 4-7 x4.
    auto store = [&](std::uint8_t* to, __m256i samples) __attribute__((target("avx2"))) {
        const __m256i words = _mm256_packs_epi32(samples, samples);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const int first = _mm256_cvtsi256_si32(bytes), second = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
        std::memcpy(to, &first, 4);
        std::memcpy(to + 4, &second, 4);
    };
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra + 4 * x));
        const __m256i b = _mm256_and_si256(px, low);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi32(px, 8), low);
        const __m256i r = _mm256_and_si256(_mm256_srli_epi32(px, 16), low);
        store(y + x, _mm256_srai_epi32(
                         _mm256_add_epi32(_mm256_add_epi32(mul(r, kYr), mul(g, kYg)), _mm256_add_epi32(mul(b, kYb), half)), 16));
        store(cb + x, _mm256_srai_epi32(_mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(mul(b, kHalf), mul(r, kCbR)), mul(g, kCbG)), offset), 16));
        store(cr + x, _mm256_srai_epi32(_mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(mul(r, kHalf), mul(g, kCrG)), mul(b, kCrB)), offset), 16));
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

void Subsample2x2(const std::uint8_t* rows, int paddedWidth, std::uint8_t* out) {
    const std::size_t stride = std::size_t(paddedWidth);
    for (int r = 0; r < 8; ++r) {
        const std::uint8_t* a = rows + 2 * r * stride;
        const std::uint8_t* b = a + stride;
        std::uint8_t* o = out + std::size_t(r) * (stride / 2);
        for (int x = 0; x < paddedWidth / 2; ++x)
            o[x] = std::uint8_t((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 1 + (x & 1)) >> 2);
    }
}
