// Each vector kernel this processor runs against the plain code it replaces: the same result,
// bit for bit, on blocks and rows that reach every extreme of their arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "picture/JpegColour.h"
#include "picture/JpegDct.h"

namespace {

struct BlockCase {
    std::string name;
    std::function<std::uint8_t(int x, int y)> sample;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

std::uint8_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t v = std::uint32_t(x * 73856093) ^ std::uint32_t(y * 19349663) ^ seed;
    v ^= v >> 13, v *= 0x5bd1e995u, v ^= v >> 15;
    return std::uint8_t(v);
}

std::vector<BlockCase> BlockCases() {
    std::vector<BlockCase> cases = {
        {"Black", [](int, int) { return std::uint8_t(0); }},
        {"White", [](int, int) { return std::uint8_t(255); }},
        {"MidGrey", [](int, int) { return std::uint8_t(128); }},
        {"Checkerboard", [](int x, int y) { return std::uint8_t((x + y) % 2 ? 255 : 0); }},
        {"Stripes", [](int x, int) { return std::uint8_t(x % 2 ? 255 : 0); }},
        {"Bars", [](int, int y) { return std::uint8_t(y % 2 ? 0 : 255); }},
        {"HalfAndHalf", [](int x, int) { return std::uint8_t(x < 4 ? 0 : 255); }},
        {"Diagonal", [](int x, int y) { return std::uint8_t(x > y ? 255 : 0); }},
        {"Ramp", [](int x, int y) { return std::uint8_t(x * 32 + y * 4); }},
        {"OneBrightSample", [](int x, int y) { return std::uint8_t(x == 3 && y == 5 ? 255 : 0); }},
        {"OneDarkSample", [](int x, int y) { return std::uint8_t(x == 7 && y == 0 ? 0 : 255); }},
    };
    for (std::uint32_t seed = 1; seed <= 16; ++seed)
        cases.push_back({"Noise" + std::to_string(seed), [seed](int x, int y) { return Hash(x, y, seed); }});
    return cases;
}

std::string NameOf(Simd simd) { return simd == Simd::Plain ? "plain" : simd == Simd::Sse2 ? "SSE2" : "AVX2"; }

// The block at a stride, the bytes around it not its own.
std::vector<std::uint8_t> Samples(const BlockCase& c, std::size_t stride) {
    std::vector<std::uint8_t> samples(stride * 8 + 8, 0x5A);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) samples[std::size_t(y) * stride + std::size_t(x)] = c.sample(x, y);
    return samples;
}

class DctKernels : public testing::TestWithParam<BlockCase> {};

TEST_P(DctKernels, VectorAndPlainAgreeAtEveryStride) {
    for (const std::size_t stride : {std::size_t(8), std::size_t(13), std::size_t(64)}) {
        const std::vector<std::uint8_t> samples = Samples(GetParam(), stride);
        std::int32_t plain[64];
        ForwardDct(samples.data(), stride, plain, Simd::Plain);
        for (const Simd simd : RunnableSimd()) {
            SCOPED_TRACE(testing::Message() << NameOf(simd) << ", stride " << stride);
            std::int32_t vector[64];
            ForwardDct(samples.data(), stride, vector, simd);
            for (int k = 0; k < 64; ++k) EXPECT_EQ(vector[k], plain[k]) << "coefficient " << k;
        }
    }
}

// The block's coefficients divided by the finest, a middling and the coarsest table.
TEST_P(DctKernels, QuantisationAgreesWithThePlainOne) {
    const std::vector<std::uint8_t> samples = Samples(GetParam(), 8);
    std::int32_t coefficients[64];
    ForwardDct(samples.data(), 8, coefficients, Simd::Plain);
    std::uint8_t order[64], ramp[64], finest[64], coarsest[64];
    for (int k = 0; k < 64; ++k) order[k] = std::uint8_t(63 - k), ramp[k] = std::uint8_t(1 + 3 * k), finest[k] = 1, coarsest[k] = 255;
    for (const std::uint8_t* table : {finest, ramp, coarsest}) {
        const JpegDivisors divisors(table);
        std::int16_t plain[64];
        Quantize(coefficients, divisors, plain, order, Simd::Plain);
        for (const Simd simd : RunnableSimd()) {
            SCOPED_TRACE(testing::Message() << NameOf(simd) << ", table from " << int(table[0]));
            std::int16_t vector[64];
            Quantize(coefficients, divisors, vector, order, simd);
            for (int k = 0; k < 64; ++k) EXPECT_EQ(vector[k], plain[k]) << "coefficient " << k;
        }
    }
}

// Rows of every width up to two of the widest vector and past it, so each kernel's tail runs too.
TEST_P(DctKernels, ColourConversionAgreesWithThePlainOne) {
    const int padded = 48;
    for (int width = 1; width <= 20; ++width) {
        std::vector<std::uint8_t> bgra(std::size_t(width) * 4);
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 4; ++channel) bgra[std::size_t(x) * 4 + std::size_t(channel)] = GetParam().sample(x % 8, (x / 8 + channel * 3) % 8);
        std::vector<std::uint8_t> plain(std::size_t(padded) * 3), vector(std::size_t(padded) * 3);
        ConvertRowToYCbCr(bgra.data(), width, padded, plain.data(), plain.data() + padded, plain.data() + 2 * padded, Simd::Plain);
        for (const Simd simd : RunnableSimd()) {
            SCOPED_TRACE(testing::Message() << NameOf(simd) << ", width " << width);
            ConvertRowToYCbCr(bgra.data(), width, padded, vector.data(), vector.data() + padded, vector.data() + 2 * padded, simd);
            EXPECT_EQ(vector, plain);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, DctKernels, testing::ValuesIn(BlockCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
