#include "picture/JpegColour.h"

#include <cstddef>

#if defined(__SSE2__)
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
// is bit for bit the same.
int ConvertFour(const std::uint8_t* bgra, int width, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr) {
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
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgra + 4 * x));
        const __m128i b = _mm_and_si128(px, low);
        const __m128i g = _mm_and_si128(_mm_srli_epi32(px, 8), low);
        const __m128i r = _mm_and_si128(_mm_srli_epi32(px, 16), low);
        const __m128i vy = _mm_srai_epi32(
            _mm_add_epi32(_mm_add_epi32(mul(r, kYr), mul(g, kYg)), _mm_add_epi32(mul(b, kYb), half)), 16);
        const __m128i vcb = _mm_srai_epi32(
            _mm_add_epi32(_mm_sub_epi32(_mm_sub_epi32(mul(b, kHalf), mul(r, kCbR)), mul(g, kCbG)), offset), 16);
        const __m128i vcr = _mm_srai_epi32(
            _mm_add_epi32(_mm_sub_epi32(_mm_sub_epi32(mul(r, kHalf), mul(g, kCrG)), mul(b, kCrB)), offset), 16);
        alignas(16) std::int32_t ys[4], cbs[4], crs[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(ys), vy);
        _mm_store_si128(reinterpret_cast<__m128i*>(cbs), vcb);
        _mm_store_si128(reinterpret_cast<__m128i*>(crs), vcr);
        for (int i = 0; i < 4; ++i) {
            y[x + i] = std::uint8_t(ys[i]);
            cb[x + i] = std::uint8_t(cbs[i]);
            cr[x + i] = std::uint8_t(crs[i]);
        }
    }
    return x;
}
#endif

}  // namespace

void ConvertRowToYCbCr(const std::uint8_t* bgra, int width, int paddedWidth, std::uint8_t* y, std::uint8_t* cb,
                       std::uint8_t* cr) {
    int x = 0;
#if defined(__SSE2__)
    x = ConvertFour(bgra, width, y, cb, cr);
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
