#pragma once
#include <cstddef>
#include <cstdint>

#include "picture/Simd.h"

// The forward DCT of JPEG in integer arithmetic (the Arai-Agui-Nakajima factorisation: 5
// multiplications a row), with its output scale folded into the quantisation divisors.

// Transforms the 8 x 8 samples at `at` (rows `stride` bytes apart), level-shifted by 128,
// into scaled coefficients in natural order.
void ForwardDct(const std::uint8_t* at, std::size_t stride, std::int32_t out[64], Simd simd = FastestSimd());

// A quantisation table turned into fixed-point reciprocals of the scaled divisors.
struct JpegDivisors {
    explicit JpegDivisors(const std::uint8_t quant[64]);
    std::uint32_t reciprocal[64];
};

// Divides each coefficient by its divisor, rounding to nearest, in natural order (the entropy
// coder reads the few that are not zero in zigzag order itself).
void Quantize(const std::int32_t coefficients[64], const JpegDivisors& divisors, std::int16_t quantized[64],
              Simd simd = FastestSimd());
