/*
 * Computes the JPEG forward DCT of one 8 x 8 block of samples and quantises its coefficients, each
 * with a plain, an SSE2 and an AVX2 kernel chosen by the Simd argument. Every DCT kernel subtracts
 * 128 from each sample, multiplies it by 4, then runs the shared Pass template first along rows
 * and then along columns. The vector kernels transpose the block around each pass so that one
 * register lane carries one row or column. The DCT's output scale is folded into the reciprocals
 * that JpegDivisors builds from a quantisation table, so Quantize multiplies where it would
 * divide.
 */
#include "picture/JpegDct.h"

#include <cmath>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The four multipliers below are the fractions in their names times 2^13, rounded: 0.707106781 *
// 8192 = 5792.6, kept as 5793; each product gets half of 2^13 added and is shifted back by 13.
constexpr int kConstBits = 13;
constexpr int kExtraBits = 2;  // kept through both passes for precision
// Reciprocals carry 24 fraction bits: a divisor of 256 becomes 2^24 / 256 = 65536, and each
// product is shifted right by 24 to give the quotient.
constexpr int kReciprocalBits = 24;

constexpr std::int32_t k0_382683433 = 3135;
constexpr std::int32_t k0_541196100 = 4433;
constexpr std::int32_t k0_707106781 = 5793;
constexpr std::int32_t k1_306562965 = 10703;

// One 8-point pass; the results are scaled by 8 * s(u) with s(0) = 1, s(k) = cos(k pi / 16) sqrt 2.
// V is one value (the plain DCT) or lanes of values (the vector DCTs, one row or column a lane),
// so every kernel does exactly the same arithmetic. Always inlined: in an AVX2 function the lanes
// become AVX2's.
template <class V>
[[gnu::always_inline]] inline void Pass(V* d, int step) {
    // Even part: the sums of mirrored samples give outputs 0 and 4 with no multiply and outputs 2
    // and 6 with one.
    constexpr std::int32_t kRound = 1 << (kConstBits - 1);
    const V tmp0 = d[0] + d[7 * step], tmp7 = d[0] - d[7 * step];
    const V tmp1 = d[step] + d[6 * step], tmp6 = d[step] - d[6 * step];
    const V tmp2 = d[2 * step] + d[5 * step], tmp5 = d[2 * step] - d[5 * step];
    const V tmp3 = d[3 * step] + d[4 * step], tmp4 = d[3 * step] - d[4 * step];

    const V tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const V tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    d[0] = tmp10 + tmp11;
    d[4 * step] = tmp10 - tmp11;
    const V z1 = ((tmp12 + tmp13) * k0_707106781 + kRound) >> kConstBits;
    d[2 * step] = tmp13 + z1;
    d[6 * step] = tmp13 - z1;

    // Odd part, from the mirrored differences: z5 is shared by z2 and z4, so a pass takes five
    // multiplies in all, z1 included.
    const V o10 = tmp4 + tmp5, o11 = tmp5 + tmp6, o12 = tmp6 + tmp7;
    const V z5 = ((o10 - o12) * k0_382683433 + kRound) >> kConstBits;
    const V z2 = ((o10 * k0_541196100 + kRound) >> kConstBits) + z5;
    const V z4 = ((o12 * k1_306562965 + kRound) >> kConstBits) + z5;
    const V z3 = (o11 * k0_707106781 + kRound) >> kConstBits;
    const V z11 = tmp7 + z3, z13 = tmp7 - z3;
    d[5 * step] = z13 + z2;
    d[3 * step] = z13 - z2;
    d[1 * step] = z11 + z4;
    d[7 * step] = z11 - z4;
}

#if defined(__SSE2__)
// The 32-bit unpacks interleave a with b and c with d, and the 64-bit unpacks join those halves,
// so a to d end up holding what were columns 0 to 3.
inline void Transpose4(Lanes4& a, Lanes4& b, Lanes4& c, Lanes4& d) {
    const __m128i t0 = _mm_unpacklo_epi32(__m128i(a), __m128i(b)), t1 = _mm_unpacklo_epi32(__m128i(c), __m128i(d));
    const __m128i t2 = _mm_unpackhi_epi32(__m128i(a), __m128i(b)), t3 = _mm_unpackhi_epi32(__m128i(c), __m128i(d));
    a = Lanes4(_mm_unpacklo_epi64(t0, t1));
    b = Lanes4(_mm_unpackhi_epi64(t0, t1));
    c = Lanes4(_mm_unpacklo_epi64(t2, t3));
    d = Lanes4(_mm_unpackhi_epi64(t2, t3));
}

// An 8 x 8 block as left[r] (columns 0-3 of row r) and right[r] (columns 4-7) becomes the
// same for its transpose.
inline void Transpose8(Lanes4 left[8], Lanes4 right[8]) {
    Transpose4(left[0], left[1], left[2], left[3]);
    Transpose4(left[4], left[5], left[6], left[7]);
    Transpose4(right[0], right[1], right[2], right[3]);
    Transpose4(right[4], right[5], right[6], right[7]);
    // Each 4 x 4 quadrant is now transposed in place; swapping the top-right and bottom-left
    // quadrants completes the 8 x 8 transpose.
    for (int k = 0; k < 4; ++k) std::swap(right[k], left[4 + k]);
}

void ForwardDctSse2(const std::uint8_t* at, std::size_t stride, std::int32_t out[64]) {
    Lanes4 left[8], right[8];
    const __m128i zero = _mm_setzero_si128(), level = _mm_set1_epi16(128);
    for (int r = 0; r < 8; ++r, at += stride) {
        // Unpacking with zero widens the eight bytes to 16 bits, and subtracting 128 gives -128 to
        // 127; each then lands in the high word of a 32-bit lane, so the arithmetic shift by 14
        // turns a sample of -3 into -12.
        const __m128i samples =
            _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), zero), level);
        // Sign-extended to 32 bits and scaled by 1 << kExtraBits in one shift.
        left[r] = Lanes4(_mm_srai_epi32(_mm_unpacklo_epi16(zero, samples), 16 - kExtraBits));
        right[r] = Lanes4(_mm_srai_epi32(_mm_unpackhi_epi16(zero, samples), 16 - kExtraBits));
    }
    // Lanes are rows for the row pass, columns for the column pass.
    Transpose8(left, right);
    // Transposing before the row pass and back before the column pass keeps the rows-then-columns
    // order of ForwardDctPlain, so each rounding shift in Pass sees the same intermediate values
    // as the plain kernel.
    Pass(left, 1);
    Pass(right, 1);
    Transpose8(left, right);
    Pass(left, 1);
    Pass(right, 1);
    for (int r = 0; r < 8; ++r) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * r), __m128i(left[r]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * r + 4), __m128i(right[r]));
    }
}
#endif

#if defined(__x86_64__)
// Eight rows of eight lanes become eight columns.
__attribute__((target("avx2"))) inline void TransposeAvx2(Lanes8 d[8]) {
    __m256i t[8], u[8];
    // The 32-bit and 64-bit unpacks transpose the 4 x 4 blocks inside each 128-bit half; permute
    // 0x20 then joins the low halves of u[k] and u[k + 4], and 0x31 their high halves.
    for (int k = 0; k < 8; k += 2) {
        t[k] = _mm256_unpacklo_epi32(__m256i(d[k]), __m256i(d[k + 1]));
        t[k + 1] = _mm256_unpackhi_epi32(__m256i(d[k]), __m256i(d[k + 1]));
    }
    for (int k = 0; k < 8; k += 4) {
        u[k] = _mm256_unpacklo_epi64(t[k], t[k + 2]);
        u[k + 1] = _mm256_unpackhi_epi64(t[k], t[k + 2]);
        u[k + 2] = _mm256_unpacklo_epi64(t[k + 1], t[k + 3]);
        u[k + 3] = _mm256_unpackhi_epi64(t[k + 1], t[k + 3]);
    }
    for (int k = 0; k < 4; ++k) {
        d[k] = Lanes8(_mm256_permute2x128_si256(u[k], u[k + 4], 0x20));
        d[k + 4] = Lanes8(_mm256_permute2x128_si256(u[k], u[k + 4], 0x31));
    }
}

__attribute__((target("avx2"))) void ForwardDctAvx2(const std::uint8_t* at, std::size_t stride, std::int32_t out[64]) {
    Lanes8 d[8];
    const __m256i level = _mm256_set1_epi32(128);
    for (int r = 0; r < 8; ++r, at += stride) {
        // Zero-extends the eight bytes to 32-bit lanes; the level shift and the shift left by
        // kExtraBits give the same values as the other kernels.
        const __m256i samples = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
        d[r] = Lanes8(_mm256_slli_epi32(_mm256_sub_epi32(samples, level), kExtraBits));
    }
    // Lanes are rows for the row pass, columns for the column pass.
    TransposeAvx2(d);
    Pass(d, 1);
    TransposeAvx2(d);
    Pass(d, 1);
    for (int r = 0; r < 8; ++r) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * r), __m256i(d[r]));
}
#endif

// Scalar kernel: each row of `out` is transformed in place with step 1, then each column with step
// 8.
void ForwardDctPlain(const std::uint8_t* at, std::size_t stride, std::int32_t out[64]) {
    for (int r = 0; r < 8; ++r, at += stride)
        for (int c = 0; c < 8; ++c) out[r * 8 + c] = (std::int32_t(at[c]) - 128) * (1 << kExtraBits);
    for (int r = 0; r < 8; ++r) Pass(out + r * 8, 1);
    for (int c = 0; c < 8; ++c) Pass(out + c, 8);
}

}  // namespace

// A Simd value whose kernel is not compiled for this target falls to the default, the plain
// kernel.
void ForwardDct(const std::uint8_t* at, std::size_t stride, std::int32_t out[64], Simd simd) {
    switch (simd) {
#if defined(__x86_64__)
    case Simd::Avx2: return ForwardDctAvx2(at, stride, out);
#endif
#if defined(__SSE2__)
    case Simd::Sse2: return ForwardDctSse2(at, stride, out);
#endif
    default: return ForwardDctPlain(at, stride, out);
    }
}

JpegDivisors::JpegDivisors(const std::uint8_t quant[64]) {
    const double pi = std::acos(-1.0);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            const double su = u == 0 ? 1.0 : std::cos(u * pi / 16) * std::sqrt(2.0);
            const double sv = v == 0 ? 1.0 : std::cos(v * pi / 16) * std::sqrt(2.0);
            // For entry 8 at (0, 0) the divisor is 8 * 1 * 1 * 8 * 4 = 256 and the reciprocal
            // 65536; Quantize then turns a coefficient of 1000 into (1000 * 65536 + 2^23) >> 24 =
            // 4, the rounded 3.906.
            const double divisor = quant[u * 8 + v] * su * sv * 8.0 * (1 << kExtraBits);
            reciprocal[u * 8 + v] = std::uint32_t(std::lround(double(1 << kReciprocalBits) / divisor));
        }
}

namespace {

// |c| times the reciprocal in 64 bits, rounded and shifted back, signed again.
void QuantizePlain(const std::int32_t coefficients[64], const std::uint32_t reciprocal[64], std::int16_t natural[64]) {
    for (int i = 0; i < 64; ++i) {
        const std::int32_t c = coefficients[i];
        // Rounding is done on the magnitude and the sign restored afterwards, so halves round away
        // from zero on both sides: 1.5 and -1.5 become 2 and -2.
        const std::uint64_t magnitude = std::uint64_t(c < 0 ? -std::int64_t(c) : c);
        const std::int32_t q = std::int32_t(
            (magnitude * reciprocal[i] + (std::uint64_t(1) << (kReciprocalBits - 1))) >> kReciprocalBits);
        natural[i] = std::int16_t(c < 0 ? -q : q);
    }
}

#if defined(__SSE2__)
// The products are below 2^40 and the quotients below 2^12, so the even and the odd lanes'
// quotients join in one register and pack to 16 bits unchanged.
void QuantizeSse2(const std::int32_t coefficients[64], const std::uint32_t reciprocal[64], std::int16_t natural[64]) {
    const __m128i round = _mm_set1_epi64x(std::int64_t(1) << (kReciprocalBits - 1));
    auto four = [&](int i) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + i));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reciprocal + i));
        // SSE2 has no 32-bit absolute value: XOR with the sign mask and subtracting it turns -5
        // into 4 - (-1) = 5, and the same two steps restore the sign at the end.
        const __m128i sign = _mm_srai_epi32(c, 31);
        const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(c, sign), sign);
        // _mm_mul_epu32 multiplies only the low 32 bits of each 64-bit lane, so `even` covers
        // lanes 0 and 2, while shifting both operands right by 32 brings lanes 1 and 3 down for
        // `odd`.
        const __m128i even = _mm_srli_epi64(_mm_add_epi64(_mm_mul_epu32(magnitude, r), round), kReciprocalBits);
        const __m128i odd = _mm_srli_epi64(
            _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(magnitude, 32), _mm_srli_epi64(r, 32)), round), kReciprocalBits);
        const __m128i q = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
        return _mm_sub_epi32(_mm_xor_si128(q, sign), sign);
    };
    // The 16-bit pack saturates; four(i) and four(i + 4) fill one 128-bit register each, so the
    // eight results are stored in order.
    for (int i = 0; i < 64; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(natural + i), _mm_packs_epi32(four(i), four(i + 4)));
}
#endif

#if defined(__x86_64__)
__attribute__((target("avx2"))) void QuantizeAvx2(const std::int32_t coefficients[64], const std::uint32_t reciprocal[64],
                                                  std::int16_t natural[64]) {
    const __m256i round = _mm256_set1_epi64x(std::int64_t(1) << (kReciprocalBits - 1));
    auto eight = [&](int i) __attribute__((target("avx2"))) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(coefficients + i));
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(reciprocal + i));
        const __m256i magnitude = _mm256_abs_epi32(c);
        const __m256i even = _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epu32(magnitude, r), round), kReciprocalBits);
        const __m256i odd = _mm256_srli_epi64(
            _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(magnitude, 32), _mm256_srli_epi64(r, 32)), round),
            kReciprocalBits);
        // _mm256_sign_epi32 negates each quotient whose coefficient is negative and zeroes it
        // where the coefficient is zero, where the quotient is already zero.
        return _mm256_sign_epi32(_mm256_or_si256(even, _mm256_slli_epi64(odd, 32)), c);
    };
    for (int i = 0; i < 64; i += 16) {
        // The pack works within each half: quadwords 0, 2, 1, 3 are the coefficients in order.
        const __m256i packed = _mm256_packs_epi32(eight(i), eight(i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(natural + i), _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
}
#endif

}  // namespace

void Quantize(const std::int32_t coefficients[64], const JpegDivisors& divisors, std::int16_t natural[64], Simd simd) {
    switch (simd) {
#if defined(__x86_64__)
    case Simd::Avx2: QuantizeAvx2(coefficients, divisors.reciprocal, natural); break;
#endif
#if defined(__SSE2__)
    case Simd::Sse2: QuantizeSse2(coefficients, divisors.reciprocal, natural); break;
#endif
    default: QuantizePlain(coefficients, divisors.reciprocal, natural); break;
    }
}
