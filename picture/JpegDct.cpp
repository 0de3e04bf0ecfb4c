#include "picture/JpegDct.h"

#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kConstBits = 13;
constexpr int kExtraBits = 2;  // kept through both passes for precision
constexpr int kReciprocalBits = 24;

constexpr std::int32_t k0_382683433 = 3135;
constexpr std::int32_t k0_541196100 = 4433;
constexpr std::int32_t k0_707106781 = 5793;
constexpr std::int32_t k1_306562965 = 10703;

inline std::int32_t Mul(std::int32_t x, std::int32_t c) { return (x * c + (1 << (kConstBits - 1))) >> kConstBits; }

// One 8-point pass; the results are scaled by 8 * s(u) with s(0) = 1, s(k) = cos(k pi / 16) sqrt 2.
inline void Pass(std::int32_t* d, int step) {
    const std::int32_t tmp0 = d[0] + d[7 * step], tmp7 = d[0] - d[7 * step];
    const std::int32_t tmp1 = d[step] + d[6 * step], tmp6 = d[step] - d[6 * step];
    const std::int32_t tmp2 = d[2 * step] + d[5 * step], tmp5 = d[2 * step] - d[5 * step];
    const std::int32_t tmp3 = d[3 * step] + d[4 * step], tmp4 = d[3 * step] - d[4 * step];

    const std::int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const std::int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    d[0] = tmp10 + tmp11;
    d[4 * step] = tmp10 - tmp11;
    const std::int32_t z1 = Mul(tmp12 + tmp13, k0_707106781);
    d[2 * step] = tmp13 + z1;
    d[6 * step] = tmp13 - z1;

    const std::int32_t o10 = tmp4 + tmp5, o11 = tmp5 + tmp6, o12 = tmp6 + tmp7;
    const std::int32_t z5 = Mul(o10 - o12, k0_382683433);
    const std::int32_t z2 = Mul(o10, k0_541196100) + z5;
    const std::int32_t z4 = Mul(o12, k1_306562965) + z5;
    const std::int32_t z3 = Mul(o11, k0_707106781);
    const std::int32_t z11 = tmp7 + z3, z13 = tmp7 - z3;
    d[5 * step] = z13 + z2;
    d[3 * step] = z13 - z2;
    d[1 * step] = z11 + z4;
    d[7 * step] = z11 - z4;
}

#if defined(__SSE2__)
// The same arithmetic as Mul and Pass on four lanes, so the result is bit for bit the same.
// SSE2 has no 32-bit multiply: the low halves of two 64-bit products are exact for any sign.
inline __m128i MulVector(__m128i x, std::int32_t c) {
    const __m128i cc = _mm_set1_epi32(c);
    const __m128i even = _mm_mul_epu32(x, cc);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(x, 32), cc);
    const __m128i product = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                               _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    return _mm_srai_epi32(_mm_add_epi32(product, _mm_set1_epi32(1 << (kConstBits - 1))), kConstBits);
}

inline void PassVector(__m128i d[8]) {
    const __m128i tmp0 = _mm_add_epi32(d[0], d[7]), tmp7 = _mm_sub_epi32(d[0], d[7]);
    const __m128i tmp1 = _mm_add_epi32(d[1], d[6]), tmp6 = _mm_sub_epi32(d[1], d[6]);
    const __m128i tmp2 = _mm_add_epi32(d[2], d[5]), tmp5 = _mm_sub_epi32(d[2], d[5]);
    const __m128i tmp3 = _mm_add_epi32(d[3], d[4]), tmp4 = _mm_sub_epi32(d[3], d[4]);

    const __m128i tmp10 = _mm_add_epi32(tmp0, tmp3), tmp13 = _mm_sub_epi32(tmp0, tmp3);
    const __m128i tmp11 = _mm_add_epi32(tmp1, tmp2), tmp12 = _mm_sub_epi32(tmp1, tmp2);
    d[0] = _mm_add_epi32(tmp10, tmp11);
    d[4] = _mm_sub_epi32(tmp10, tmp11);
    const __m128i z1 = MulVector(_mm_add_epi32(tmp12, tmp13), k0_707106781);
    d[2] = _mm_add_epi32(tmp13, z1);
    d[6] = _mm_sub_epi32(tmp13, z1);

    const __m128i o10 = _mm_add_epi32(tmp4, tmp5), o11 = _mm_add_epi32(tmp5, tmp6), o12 = _mm_add_epi32(tmp6, tmp7);
    const __m128i z5 = MulVector(_mm_sub_epi32(o10, o12), k0_382683433);
    const __m128i z2 = _mm_add_epi32(MulVector(o10, k0_541196100), z5);
    const __m128i z4 = _mm_add_epi32(MulVector(o12, k1_306562965), z5);
    const __m128i z3 = MulVector(o11, k0_707106781);
    const __m128i z11 = _mm_add_epi32(tmp7, z3), z13 = _mm_sub_epi32(tmp7, z3);
    d[5] = _mm_add_epi32(z13, z2);
    d[3] = _mm_sub_epi32(z13, z2);
    d[1] = _mm_add_epi32(z11, z4);
    d[7] = _mm_sub_epi32(z11, z4);
}

inline void Transpose4(__m128i& a, __m128i& b, __m128i& c, __m128i& d) {
    const __m128i t0 = _mm_unpacklo_epi32(a, b), t1 = _mm_unpacklo_epi32(c, d);
    const __m128i t2 = _mm_unpackhi_epi32(a, b), t3 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(t0, t1);
    b = _mm_unpackhi_epi64(t0, t1);
    c = _mm_unpacklo_epi64(t2, t3);
    d = _mm_unpackhi_epi64(t2, t3);
}

// An 8 x 8 block as left[r] (columns 0-3 of row r) and right[r] (columns 4-7) becomes the
// same for its transpose.
inline void Transpose8(__m128i left[8], __m128i right[8]) {
    Transpose4(left[0], left[1], left[2], left[3]);
    Transpose4(left[4], left[5], left[6], left[7]);
    Transpose4(right[0], right[1], right[2], right[3]);
    Transpose4(right[4], right[5], right[6], right[7]);
    for (int k = 0; k < 4; ++k) std::swap(right[k], left[4 + k]);
}
#endif

}  // namespace

void ForwardDct(const std::uint8_t* at, std::size_t stride, std::int32_t out[64]) {
#if defined(__SSE2__)
    __m128i left[8], right[8];
    const __m128i zero = _mm_setzero_si128(), level = _mm_set1_epi16(128);
    for (int r = 0; r < 8; ++r, at += stride) {
        const __m128i samples =
            _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), zero), level);
        // Sign-extended to 32 bits and scaled by 1 << kExtraBits in one shift.
        left[r] = _mm_srai_epi32(_mm_unpacklo_epi16(zero, samples), 16 - kExtraBits);
        right[r] = _mm_srai_epi32(_mm_unpackhi_epi16(zero, samples), 16 - kExtraBits);
    }
    // Lanes are rows for the row pass, columns for the column pass.
    Transpose8(left, right);
    PassVector(left);
    PassVector(right);
    Transpose8(left, right);
    PassVector(left);
    PassVector(right);
    for (int r = 0; r < 8; ++r) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * r), left[r]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * r + 4), right[r]);
    }
#else
    ForwardDctPlain(at, stride, out);
#endif
}

void ForwardDctPlain(const std::uint8_t* at, std::size_t stride, std::int32_t out[64]) {
    for (int r = 0; r < 8; ++r, at += stride)
        for (int c = 0; c < 8; ++c) out[r * 8 + c] = (std::int32_t(at[c]) - 128) * (1 << kExtraBits);
    for (int r = 0; r < 8; ++r) Pass(out + r * 8, 1);
    for (int c = 0; c < 8; ++c) Pass(out + c, 8);
}

JpegDivisors::JpegDivisors(const std::uint8_t quant[64]) {
    const double pi = std::acos(-1.0);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            const double su = u == 0 ? 1.0 : std::cos(u * pi / 16) * std::sqrt(2.0);
            const double sv = v == 0 ? 1.0 : std::cos(v * pi / 16) * std::sqrt(2.0);
            const double divisor = quant[u * 8 + v] * su * sv * 8.0 * (1 << kExtraBits);
            reciprocal[u * 8 + v] = std::uint32_t(std::lround(double(1 << kReciprocalBits) / divisor));
        }
}

void Quantize(const std::int32_t coefficients[64], const JpegDivisors& divisors, std::int16_t zigzagged[64],
              const std::uint8_t zigzag[64]) {
    for (int k = 0; k < 64; ++k) {
        const int i = zigzag[k];
        const std::int32_t c = coefficients[i];
        const std::uint64_t magnitude = std::uint64_t(c < 0 ? -std::int64_t(c) : c);
        const std::int32_t q =
            std::int32_t((magnitude * divisors.reciprocal[i] + (std::uint64_t(1) << (kReciprocalBits - 1))) >>
                         kReciprocalBits);
        zigzagged[k] = std::int16_t(c < 0 ? -q : q);
    }
}
