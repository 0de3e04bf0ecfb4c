// Each vector kernel this processor runs against the plain code it replaces: the same result,
// bit for bit, on blocks and rows that reach every extreme of their arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "picture/Adler32.h"
#include "picture/JpegColour.h"
#include "picture/JpegDct.h"
#include "picture/JpegHuffman.h"
#include "picture/PngRowKernels.h"

namespace {

struct BlockCase {
    std::string name;
    std::function<std::uint8_t(int x, int y)> sample;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

std::uint8_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t v = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ seed;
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
    std::uint8_t ramp[64], finest[64], coarsest[64];
    for (int k = 0; k < 64; ++k) ramp[k] = std::uint8_t(1 + 3 * k), finest[k] = 1, coarsest[k] = 255;
    for (const std::uint8_t* table : {finest, ramp, coarsest}) {
        const JpegDivisors divisors(table);
        std::int16_t plain[64];
        Quantize(coefficients, divisors, plain, Simd::Plain);
        for (const Simd simd : RunnableSimd()) {
            SCOPED_TRACE(testing::Message() << NameOf(simd) << ", table from " << int(table[0]));
            std::int16_t vector[64];
            Quantize(coefficients, divisors, vector, simd);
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

// Every colour with every alpha, in a long row: a kernel that lets the fourth byte into its sums
// is off by one only where a sum falls that close to a step, one pixel in a few hundred.
TEST(ColourKernels, ConversionOfAnyPixelsAgreesWithThePlainOne) {
    const int width = 4099, padded = 4112;
    std::vector<std::uint8_t> bgra(std::size_t(width) * 4);
    for (std::size_t i = 0; i < bgra.size(); ++i) bgra[i] = Hash(int(i), 7, 0x5eed);
    std::vector<std::uint8_t> plain(std::size_t(padded) * 3), vector(std::size_t(padded) * 3);
    ConvertRowToYCbCr(bgra.data(), width, padded, plain.data(), plain.data() + padded, plain.data() + 2 * padded, Simd::Plain);
    for (const Simd simd : RunnableSimd()) {
        SCOPED_TRACE(NameOf(simd));
        ConvertRowToYCbCr(bgra.data(), width, padded, vector.data(), vector.data() + padded, vector.data() + 2 * padded, simd);
        EXPECT_EQ(vector, plain);
    }
}

// Sixteen rows of the block's samples repeated along the row, at the narrowest padded width,
// one that ends in half a vector, and a wide one; the extremes (four 255s, a 0 beside 255s)
// come from the blocks.
TEST_P(DctKernels, SubsamplingAgreesWithThePlainOne) {
    for (const int padded : {16, 48, 1936}) {
        std::vector<std::uint8_t> rows(std::size_t(padded) * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < padded; ++x) rows[std::size_t(y * padded + x)] = GetParam().sample((x + x / 8) % 8, (y + x / 64) % 8);
        std::vector<std::uint8_t> plain(rows.size() / 4), vector(rows.size() / 4);
        Subsample2x2(rows.data(), padded, plain.data(), Simd::Plain);
        for (const Simd simd : RunnableSimd()) {
            Subsample2x2(rows.data(), padded, vector.data(), simd);
            EXPECT_EQ(vector, plain) << NameOf(simd) << ", " << padded << " wide";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, DctKernels, testing::ValuesIn(BlockCases()),
                         [](const auto& info) { return info.param.name; });

// Blocks of quantised coefficients that reach each path of the block coder: nothing but DC, DC
// differences of every size in both signs (up to category 11), a coefficient alone at each
// place, runs of zeros of 15, 16 and more before a value (in blocks with few and with many set),
// the last coefficient set (no end of block), the largest values, and noise. Coded one after
// another, so the DC carries from block to block.
std::vector<std::vector<std::int16_t>> CoefficientBlocks() {
    std::vector<std::vector<std::int16_t>> blocks;
    auto block = [&] { return &blocks.emplace_back(64, std::int16_t(0)); };
    block();
    for (const int dc : {1, -1, 1023, -1023, 0, 1000, -1000, 300}) (*block())[0] = std::int16_t(dc);
    for (int k = 1; k < 64; ++k) (*block())[kZigzag[k]] = std::int16_t(k % 2 ? k : -k);
    for (const int zeros : {15, 16, 17, 31, 32, 33, 62}) {
        auto& b = *block();
        b[kZigzag[1 + zeros]] = 5, b[kZigzag[63]] = -1;
    }
    {  // many set, then a run of zeros longer than 16
        auto& b = *block();
        for (int k = 0; k < 30; ++k) b[kZigzag[k]] = std::int16_t(k * 37 % 200 - 100);
        b[kZigzag[55]] = 7;
    }
    for (const int extreme : {1023, -1023, 1, -1}) {
        auto& b = *block();
        std::fill(b.begin(), b.end(), std::int16_t(extreme));
    }
    std::uint32_t v = 99;
    for (int n = 0; n < 64; ++n) {
        auto& b = *block();
        for (int k = 0; k < 64; ++k) {
            v = v * 1103515245u + 12345u;
            const int kind = int(v >> 28);
            b[k] = std::int16_t(kind < 10 ? 0 : int(v >> 16) % 2047 - 1023);
        }
    }
    return blocks;
}

std::vector<std::uint8_t> CodeBlocks(const std::vector<std::vector<std::int16_t>>& blocks, Simd simd) {
    static const HuffmanTable dc(kDcLumaBits, kDcValues), ac(kAcLumaBits, kAcLumaValues);
    ImageBytes out;
    CodedBytes bytes(out);
    BitWriter bits(bytes);
    int lastDc = 0;
    for (const auto& b : blocks) EncodeBlock(bits, b.data(), lastDc, dc, ac, simd);
    bits.Finish();
    return out;
}

TEST(HuffmanKernels, EveryInstructionSetCodesTheSameBits) {
    // A block of zeros alone: DC category 0 (00), end of block (1010), padded with ones.
    EXPECT_EQ(CodeBlocks({std::vector<std::int16_t>(64, 0)}, Simd::Plain), (std::vector<std::uint8_t>{0x2B}));
    const auto blocks = CoefficientBlocks();
    const std::vector<std::uint8_t> plain = CodeBlocks(blocks, Simd::Plain);
    for (const Simd simd : RunnableSimd()) EXPECT_EQ(CodeBlocks(blocks, simd), plain) << NameOf(simd);
}

// zlib's checksum, from every start and over lengths around the vector's width and the run
// after which the sums are reduced; a run of 0xFF from the largest start is the nearest the
// sums come to overflowing.
TEST(Adler32Kernels, AgreeWithZlib) {
    std::vector<std::uint8_t> noise(70000), ones(70000, 0xFF);
    std::uint32_t v = 12345;
    for (std::uint8_t& byte : noise) byte = std::uint8_t((v = v * 1103515245u + 12345u) >> 24);
    const std::uint32_t starts[] = {1, 0x12345678u, 65520u << 16 | 65520u};
    const std::size_t sizes[] = {0, 1, 31, 32, 33, 5551, 5552, 5553, 5552 * 3 + 17, 70000};
    for (const auto* bytes : {&noise, &ones})
        for (const std::uint32_t start : starts)
            for (const std::size_t size : sizes) {
                const std::uint32_t expected = std::uint32_t(adler32_z(start, bytes->data(), size));
                for (const Simd simd : RunnableSimd())
                    EXPECT_EQ(Adler32(start, bytes->data(), size, simd), expected)
                        << NameOf(simd) << ", " << size << " bytes of " << (bytes == &ones ? "0xFF" : "noise") << " from " << start;
            }
}

// Rows of every width around the vectors' steps and tails, over a row above that repeats some
// of their pixels, for each way a pixel can repeat (left, above, both, neither, only in the
// bytes the mask drops) and each kind of difference, up to 0x80, the largest in magnitude.
struct RowCase {
    std::string name;
    std::function<std::uint32_t(int x)> pixel;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowKernels : public testing::TestWithParam<RowCase> {};

TEST_P(RowKernels, AgreeWithThePlainOnes) {
    for (int width = 1; width <= 41; width += width < 20 ? 1 : 7) {
        std::vector<std::uint32_t> row(std::size_t(width) + 1), above(std::size_t(width) + 1);
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x)] = GetParam().pixel(x);
            above[std::size_t(x)] = x % 3 == 0 ? row[std::size_t(x)] : row[std::size_t(x)] ^ 0x00010000u;
        }
        const auto* bgra = reinterpret_cast<const std::uint8_t*>(row.data());
        const auto* up = reinterpret_cast<const std::uint8_t*>(above.data());
        for (const bool alpha : {false, true}) {
            const int bpp = alpha ? 4 : 3;
            const std::uint32_t mask = alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
            const std::size_t length = std::size_t(width) * std::size_t(bpp);
            // A byte past the row shows a kernel writing beyond it.
            std::vector<std::uint8_t> plain(length + 1, 0xEE), packed(length + 1, 0xEE);
            PackRow(bgra, width, alpha, plain.data(), Simd::Plain);
            std::vector<std::uint8_t> packedAbove(length + 1), paethPlain(length + 1, 0xEE), paeth(length + 1);
            PackRow(up, width, alpha, packedAbove.data(), Simd::Plain);
            PaethRow(plain.data(), packedAbove.data(), length, bpp, paethPlain.data(), Simd::Plain);
            for (const Simd simd : RunnableSimd()) {
                SCOPED_TRACE(testing::Message() << NameOf(simd) << ", width " << width << (alpha ? ", alpha" : ""));
                std::fill(packed.begin(), packed.end(), 0xEE);
                PackRow(bgra, width, alpha, packed.data(), simd);
                EXPECT_EQ(packed, plain);
                for (const std::uint8_t* over : {static_cast<const std::uint8_t*>(nullptr), up})
                    EXPECT_EQ(FreshPixels(bgra, over, mask, width, simd), FreshPixels(bgra, over, mask, width, Simd::Plain));
                EXPECT_EQ(SubCost(plain.data(), length, bpp, simd), SubCost(plain.data(), length, bpp, Simd::Plain));
                std::fill(paeth.begin(), paeth.end(), 0xEE);
                PaethRow(plain.data(), packedAbove.data(), length, bpp, paeth.data(), simd);
                EXPECT_EQ(paeth, paethPlain);
                EXPECT_EQ(ResidualCost(paethPlain.data(), length, simd), ResidualCost(paethPlain.data(), length, Simd::Plain));
            }
        }
    }
}

std::vector<RowCase> RowCases() {
    std::vector<RowCase> cases = {
        {"Flat", [](int) { return 0x00336699u; }},
        {"RunsOfThree", [](int x) { return std::uint32_t(x / 3) * 0x00102030u; }},
        {"OnlyAlphaDiffers", [](int x) { return 0x00445566u | std::uint32_t(x % 2) << 24; }},
        {"LargestSteps", [](int x) { return x % 2 ? 0x80808080u : 0u; }},
        {"Ramp", [](int x) { return std::uint32_t(x * 7) * 0x01010101u; }},
    };
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
        cases.push_back({"Noise" + std::to_string(seed), [seed](int x) {
                             return std::uint32_t(Hash(x, 0, seed)) | std::uint32_t(Hash(x, 1, seed)) << 8 |
                                    std::uint32_t(Hash(x, 2, seed)) << 16 | std::uint32_t(Hash(x, 3, seed)) << 24;
                         }});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, RowKernels, testing::ValuesIn(RowCases()), [](const auto& info) { return info.param.name; });

}  // namespace
