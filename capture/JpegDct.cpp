/*
 * Computes the forward 8x8 DCT of a sample block in fixed point with separable butterflies, rows
 * then columns, and quantizes the result. The outputs stay scaled by 8·s(u)·s(v) and by 4 from the
 * input; JpegDivisors folds that scale into a 24-bit reciprocal per coefficient, so Quantize needs
 * only a multiply and a shift per coefficient and writes zigzag order.
 */
#include "capture/JpegDct.h"

#include <cmath>

namespace {

// Butterfly constants are cosines times 2^13, e.g. 0.707106781·8192 ≈ 5793.
constexpr int kConstBits = 13;
constexpr int kExtraBits = 2;  // kept through both passes for precision
constexpr int kReciprocalBits = 24;

constexpr std::int32_t k0_382683433 = 3135;
constexpr std::int32_t k0_541196100 = 4433;
constexpr std::int32_t k0_707106781 = 5793;
constexpr std::int32_t k1_306562965 = 10703;

// Rounds to nearest by adding half of 2^13 before the shift.
inline std::int32_t Mul(std::int32_t x, std::int32_t c) { return (x * c + (1 << (kConstBits - 1))) >> kConstBits; }

// One 8-point pass; the results are scaled by 8 * s(u) with s(0) = 1, s(k) = cos(k pi / 16) sqrt 2.
inline void Pass(std::int32_t* d, int step) {
    // Sums and differences of mirrored samples split the transform into even and odd halves.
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

}  // namespace

void ForwardDct(const std::uint8_t* at, std::size_t stride, std::int32_t out[64]) {
    // Samples are centred on zero and multiplied by 4, keeping two extra bits through both passes.
    for (int r = 0; r < 8; ++r, at += stride)
        for (int c = 0; c < 8; ++c) out[r * 8 + c] = (std::int32_t(at[c]) - 128) * (1 << kExtraBits);
    for (int r = 0; r < 8; ++r) Pass(out + r * 8, 1);
    // Columns are transformed after the rows, in place, stepping by 8.
    for (int c = 0; c < 8; ++c) Pass(out + c, 8);
}

JpegDivisors::JpegDivisors(const std::uint8_t quant[64]) {
    const double pi = std::acos(-1.0);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            const double su = u == 0 ? 1.0 : std::cos(u * pi / 16) * std::sqrt(2.0);
            const double sv = v == 0 ? 1.0 : std::cos(v * pi / 16) * std::sqrt(2.0);
            const double divisor = quant[u * 8 + v] * su * sv * 8.0 * (1 << kExtraBits);
            // E.g. quant 16 at u=v=0: divisor 16·8·4 = 512, reciprocal 2^24/512 = 32768.
            reciprocal[u * 8 + v] = std::uint32_t(std::lround(double(1 << kReciprocalBits) / divisor));
        }
}

void Quantize(const std::int32_t coefficients[64], const JpegDivisors& divisors, std::int16_t zigzagged[64],
              const std::uint8_t zigzag[64]) {
    for (int k = 0; k < 64; ++k) {
        const int i = zigzag[k];
        const std::int32_t c = coefficients[i];
        // Works on the magnitude so rounding is symmetric about zero: 800 with reciprocal 32768
        // gives (800·32768 + 2^23) >> 24 = 2.
        const std::uint64_t magnitude = std::uint64_t(c < 0 ? -std::int64_t(c) : c);
        const std::int32_t q =
            std::int32_t((magnitude * divisors.reciprocal[i] + (std::uint64_t(1) << (kReciprocalBits - 1))) >>
                         kReciprocalBits);
        zigzagged[k] = std::int16_t(c < 0 ? -q : q);
    }
}
