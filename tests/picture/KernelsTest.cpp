// The vector kernels against the plain code they replace: the same result, bit for bit, on
// blocks that reach every extreme of their arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

class DctKernels : public testing::TestWithParam<BlockCase> {};

TEST_P(DctKernels, VectorAndPlainAgreeAtEveryStride) {
    for (const std::size_t stride : {std::size_t(8), std::size_t(13), std::size_t(64)}) {
        SCOPED_TRACE(testing::Message() << "stride " << stride);
        std::vector<std::uint8_t> samples(stride * 8 + 8, 0x5A);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) samples[std::size_t(y) * stride + std::size_t(x)] = GetParam().sample(x, y);
        std::int32_t vector[64], plain[64];
        ForwardDct(samples.data(), stride, vector);
        ForwardDctPlain(samples.data(), stride, plain);
        for (int k = 0; k < 64; ++k) EXPECT_EQ(vector[k], plain[k]) << "coefficient " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, DctKernels, testing::ValuesIn(BlockCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
