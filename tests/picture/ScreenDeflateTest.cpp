// The compressor judged by zlib's inflate: every stream decodes to exactly its input, whatever
// the input's shape and however it was handed over in pieces.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "picture/ScreenDeflate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Collect : ByteSink {
    Bytes bytes;
    bool Append(const std::uint8_t* data, std::size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
};

struct Generator {
    std::uint64_t state;
    std::uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(state >> 33);
    }
};

Bytes Noise(std::size_t size, std::uint64_t seed) {
    Generator random{seed};
    Bytes out(size);
    for (auto& b : out) b = std::uint8_t(random.Next());
    return out;
}

// Rows of 3-byte pixels behind a filter byte: flat colour, a few "glyphs" from a small set, and
// every 50th row a copy of the one above.
Bytes ScreenRows(int width, int height) {
    Generator random{5};
    const Bytes glyphs = Noise(16 * 21, 9);
    Bytes out, row;
    for (int y = 0; y < height; ++y) {
        if (y % 50 != 49) {
            row.assign(1, 0);
            for (int x = 0; x < width;) {
                if (random.Next() % 8 == 0 && x + 7 <= width) {
                    const std::uint8_t* glyph = &glyphs[(random.Next() % 16) * 21];
                    row.insert(row.end(), glyph, glyph + 21);
                    x += 7;
                } else {
                    row.insert(row.end(), 3, 255);
                    ++x;
                }
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// One block whose literal/length tree is deeper than the 15 bits a code may have: the end of
// block (once) and twelve rare bytes counted 1, 2, 3, 5, ... 233 are Fibonacci frequencies, the
// deepest tree there is; beside them 64 bytes 240 times each, shuffled, which repeat too seldom
// for matches to change the counts and shrink too well for the block to be stored.
Bytes SkewedLiterals() {
    Bytes out;
    for (std::uint32_t k = 0, a = 1, b = 2; k < 12; ++k) {
        out.insert(out.end(), a, std::uint8_t(0xC0 + k));
        const std::uint32_t next = a + b;
        a = b, b = next;
    }
    for (int value = 0; value < 64; ++value) out.insert(out.end(), 240, std::uint8_t(value));
    Generator random{11};
    for (std::size_t i = out.size() - 1; i > 0; --i) std::swap(out[i], out[random.Next() % (i + 1)]);
    return out;
}

Bytes Inflate(const Bytes& stream, std::size_t expected) {
    Bytes out(expected + 1);
    uLongf size = uLongf(out.size());
    if (uncompress(out.data(), &size, stream.data(), uLong(stream.size())) != Z_OK) return {'b', 'a', 'd'};
    out.resize(size);
    return out;
}

// Hands the input over in pieces of the given sizes, repeated.
Bytes Deflate(const Bytes& input, int pixelBytes, std::size_t rowBytes, std::vector<std::size_t> pieces) {
    Collect sink;
    ScreenDeflate deflate(sink, pixelBytes, rowBytes);
    for (std::size_t at = 0, k = 0; at < input.size(); ++k) {
        const std::size_t n = std::min(pieces[k % pieces.size()], input.size() - at);
        deflate.Write(input.data() + at, n);
        at += n;
    }
    deflate.Finish();
    return sink.bytes;
}

struct StreamCase {
    const char* name;
    std::function<Bytes()> input;
    int pixelBytes;
    std::size_t rowBytes;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class ScreenDeflateStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(ScreenDeflateStreams, InflateToTheInputHoweverItArrives) {
    const Bytes input = GetParam().input();
    const Bytes whole = Deflate(input, GetParam().pixelBytes, GetParam().rowBytes, {input.size() + 1});
    EXPECT_TRUE(Inflate(whole, input.size()) == input);
    const Bytes pieces = Deflate(input, GetParam().pixelBytes, GetParam().rowBytes, {1, 7, 4093, 70000});
    EXPECT_TRUE(pieces == whole) << "the same stream whatever the pieces";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ScreenDeflateStreams,
    testing::Values(
        StreamCase{"Empty", [] { return Bytes{}; }, 3, 100},
        StreamCase{"OneByte", [] { return Bytes{42}; }, 3, 100},
        StreamCase{"ShorterThanAHash", [] { return Bytes{1, 2, 1, 2, 1, 2, 1}; }, 3, 100},
        // Runs far longer than a match and than the window, through several slides of it.
        StreamCase{"FlatMegabyte", [] { return Bytes(1 << 20, 0xEE); }, 3, 5761},
        StreamCase{"ScreenRows", [] { return ScreenRows(1000, 400); }, 3, 3001},
        StreamCase{"RepeatsOffThePixelGrid", [] { return ScreenRows(1200, 200); }, 4, 4801},
        StreamCase{"RowsWiderThanTheWindow", [] { return ScreenRows(12000, 30); }, 3, 36001},
        // Stored blocks, then back to matches once the flat part begins.
        StreamCase{"NoiseThenFlat",
                   [] {
                       Bytes b = Noise(600000, 3);
                       b.resize(b.size() + 600000, 0x10);
                       return b;
                   },
                   3, 0},
        // A block repeated at exactly the window's reach, and just past it.
        StreamCase{"RepeatsAtTheWindowEdge",
                   [] {
                       const Bytes block = Noise(1000, 4);
                       Bytes b = block;
                       b.resize(32768, 0);
                       b.insert(b.end(), block.begin(), block.end());
                       b.resize(b.size() + 32769 - 1000, 1);
                       b.insert(b.end(), block.begin(), block.end());
                       return b;
                   },
                   0, 0},
        // Codes the tree would make 16 bits and longer are cut to the 15 the format allows.
        StreamCase{"LiteralsPastFifteenBits", SkewedLiterals, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Stretches coded as literals alone between stretches searched for matches, in one stream:
// photo-like bytes (small values), runs of zeros of every length around a match's limits, noise
// that is stored, a stretch longer than a literal block. Each coding ends its block where the
// other begins, and matches reach back into literal stretches.
TEST(ScreenDeflate, LiteralAndMatchStretchesInflateToTheInput) {
    using Coding = ScreenDeflate::Coding;
    struct Stretch {
        Bytes bytes;
        Coding coding;
    };
    Generator random{21};
    const auto photo = [&](std::size_t size) {
        Bytes b(size);
        for (auto& v : b) v = std::uint8_t(random.Next() % 9 - 4);
        return b;
    };
    std::vector<Stretch> stretches = {{photo(5000), Coding::kLiterals}, {ScreenRows(300, 40), Coding::kMatches}};
    for (const std::size_t run : {15, 16, 17, 18, 19, 20, 258, 259, 260, 261, 262, 263, 516, 517, 1000}) {
        Bytes b = photo(run % 50 + 1);
        b.resize(b.size() + run, 0);
        const Bytes after = photo(7);
        b.insert(b.end(), after.begin(), after.end());
        stretches.push_back({b, Coding::kLiterals});
    }
    stretches.push_back({Bytes(5000, 0), Coding::kLiterals});  // a stretch of nothing but a run
    stretches.push_back({ScreenRows(300, 40), Coding::kMatches});
    stretches.push_back({Noise(70000, 5), Coding::kLiterals});  // stored
    stretches.push_back({photo(300000), Coding::kLiterals});   // several literal blocks
    stretches.push_back({ScreenRows(300, 400), Coding::kMatches});
    stretches.push_back({photo(20), Coding::kLiterals});  // the stream ends on literals

    Bytes input;
    for (const Stretch& stretch : stretches) input.insert(input.end(), stretch.bytes.begin(), stretch.bytes.end());
    for (const std::size_t piece : {std::size_t(1) << 30, std::size_t(4093)}) {
        SCOPED_TRACE(testing::Message() << "pieces of " << piece);
        Collect sink;
        ScreenDeflate deflate(sink, 3, 901);
        for (const Stretch& stretch : stretches)
            for (std::size_t at = 0; at < stretch.bytes.size(); at += piece)
                deflate.Write(stretch.bytes.data() + at, std::min(piece, stretch.bytes.size() - at), stretch.coding);
        deflate.Finish();
        EXPECT_TRUE(Inflate(sink.bytes, input.size()) == input);
    }
}

// Noise cannot shrink: it is stored, a few bytes per 64 KB over its size.
TEST(ScreenDeflate, NoiseIsStoredNotExpanded) {
    const Bytes input = Noise(3 << 20, 8);
    const Bytes stream = Deflate(input, 3, 0, {input.size()});
    EXPECT_LE(stream.size(), input.size() + input.size() / 1000 + 16);
    EXPECT_TRUE(Inflate(stream, input.size()) == input);
}

// The match tables count places from where they were last renumbered, every 64 MB of input: a
// place from before must lead to its bytes or to none afterwards, never outside the window.
TEST(ScreenDeflate, MatchesStayRightAcrossARenumbering) {
    const Bytes input = ScreenRows(1000, 24000);  // 72 MB
    ASSERT_GT(input.size(), std::size_t(1) << 26);
    const Bytes stream = Deflate(input, 3, 3001, {input.size()});
    EXPECT_LT(stream.size(), input.size() / 4);
    EXPECT_TRUE(Inflate(stream, input.size()) == input);
}

// Frequencies in Fibonacci proportion make the deepest Huffman trees: n symbols, a code of
// n - 1 bits. Those past the limit are cut to it, and the code must stay complete (a Kraft sum
// of exactly 1) with no rarer symbol on a shorter code than a more frequent one; otherwise the
// stream, and the PNG around it, is corrupt.
TEST(HuffmanCodeLengths, FibonacciFrequenciesAreCutToTheLimitAndStayAComplete) {
    struct Case { const char* name; int count; int used; int maxBits; };
    const Case cases[] = {
        {"literals and lengths, 24 used", 286, 24, 15},
        {"distances, all 30", 30, 30, 15},
        {"code lengths, all 19", 19, 19, 7},
        {"just past the limit", 286, 17, 15},
        {"at the limit", 286, 16, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> freq(std::size_t(c.count), 0);
        std::uint32_t a = 1, b = 1;
        for (int k = 0; k < c.used; ++k) {
            freq[std::size_t(k * c.count / c.used)] = a;  // spread over the alphabet
            const std::uint32_t next = a + b;
            a = b, b = next;
        }
        std::vector<std::uint8_t> lengths(std::size_t(c.count), 99);
        HuffmanCodeLengths(freq.data(), c.count, c.maxBits, lengths.data());
        std::uint64_t kraft = 0;
        for (int s = 0; s < c.count; ++s) {
            if (freq[std::size_t(s)] == 0) {
                EXPECT_EQ(lengths[std::size_t(s)], 0) << s;
                continue;
            }
            ASSERT_GE(lengths[std::size_t(s)], 1) << s;
            ASSERT_LE(lengths[std::size_t(s)], c.maxBits) << s;
            kraft += std::uint64_t(1) << (c.maxBits - lengths[std::size_t(s)]);
            for (int t = 0; t < c.count; ++t) {
                if (freq[std::size_t(t)] > freq[std::size_t(s)]) {
                    EXPECT_LE(lengths[std::size_t(t)], lengths[std::size_t(s)]) << "a more frequent symbol is never longer";
                }
            }
        }
        EXPECT_EQ(kraft, std::uint64_t(1) << c.maxBits) << "a complete code";
    }
}

}  // namespace
