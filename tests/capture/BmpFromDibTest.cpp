/*
 * Tests that BmpFromPackedDib turns a packed DIB (header, optional masks, colour table, pixels)
 * into a BMP file by putting a 14-byte file header in front of it. The one exception is a standard
 * 32-bit BI_BITFIELDS input, which comes out uncompressed with its masks dropped. Every input is
 * first copied into a heap buffer of exactly its own size, so AddressSanitizer catches any read
 * past the end. Table-driven cases cover layouts that are kept whole, inputs too short to hold a
 * header, and cut or corrupted inputs that must give an empty result.
 */
#include "capture/BmpFromDib.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/capture/DibFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a little-endian 32-bit value starting at byte at, which is the byte order of BMP header
// fields; for example the bytes 62, 0, 0, 0 give 62.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Data on the heap of exactly its own length, so ASan sees any read past the end.
ImageBytes ConvertExact(const Bytes& dib) {
    // A vector may have spare capacity past its size, so a read past the end could still land in
    // its own memory; an array allocated at exactly dib.size() ends where the data ends.
    auto copy = std::make_unique<std::uint8_t[]>(dib.size());
    std::memcpy(copy.get(), dib.data(), dib.size());
    return BmpFromPackedDib(copy.get(), dib.size());
}

// Input is 60 bytes (40 header + 12 masks + 8 pixels) and output is 62 bytes (14 + 40 + 8): the
// masks are gone, the compression field becomes 0 and the image size field is 60 - 52 = 8.
TEST(BmpFromPackedDib, Standard32BitBitfieldsBecomesUncompressedFileWithoutMasks) {
    // 2 x 1: 40-byte header, BI_BITFIELDS, the three standard masks, 8 bytes of pixels.
    const Bytes dib = dib::Pack({2, 1, {0x112233, 0x445566}},
                                dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks));
    // Checks the fixture's size first so that the hand-written expected bytes below line up with
    // it.
    ASSERT_EQ(dib.size(), 60u);

    // The file size field is L + 2 because the 14-byte file header is added and the 12 mask bytes
    // are removed: 60 + 14 - 12 = 62.
    const Bytes expected = {
        'B', 'M', 62, 0, 0, 0,  0, 0, 0, 0,  54, 0, 0, 0,        // file header: size L + 2, pixels at 54
        40, 0, 0, 0,  2, 0, 0, 0,  1, 0, 0, 0,  1, 0,  32, 0,   // first 16 bytes as given
        0, 0, 0, 0,                                             // compression: none
        8, 0, 0, 0,                                             // image size L - 52
        0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,      // resolution, colour counts
        0x33, 0x22, 0x11, 0,  0x66, 0x55, 0x44, 0,              // the pixels, byte for byte
    };
    EXPECT_EQ(ConvertExact(dib), expected);
}

// Every other layout keeps its header, masks, colour table and pixels after a file header
// whose offset points at the pixels.
struct LayoutCase {
    const char* name;
    Bytes dib;
    // Expected value of BMP bytes 10..13: 14 + header size + masks + colour table, for example 14
    // + 40 + 12 = 66 for Bitfields565.
    std::uint32_t pixelOffset;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Expected offsets follow from the layout. Palette8Full is 14 + 40 + 256 * 4; CoreHeaderPalette8
// uses 3-byte entries, giving 14 + 12 + 256 * 3; AlphaBitfields32 has four masks, giving 14 + 40 +
// 16 = 70; the 124-byte headers already hold their masks, giving 14 + 124 = 138;
// Palette8ColoursUsed has 6 entries of 4 bytes, giving 54 + 24.
std::vector<LayoutCase> LayoutCases() {
    const dib::Picture small = dib::SmallPicture();
    std::vector<std::uint32_t> grey256;
    for (std::uint32_t i = 0; i < 256; ++i) grey256.push_back(i * 0x010101);
    grey256[1] = 0xFF0000, grey256[2] = 0x00FF00, grey256[3] = 0x0000FF, grey256[4] = 0xFFFFFF, grey256[5] = 0xFF00FF;
    const std::vector<std::uint32_t> six = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF};
    return {
        {"Rgb32", dib::Pack(small, dib::Bits(32)), 54},
        {"Rgb32TopDown", dib::Pack(small, dib::Bits(32).TopDown()), 54},
        {"Rgb24", dib::Pack(small, dib::Bits(24)), 54},
        {"Rgb24TopDown", dib::Pack(small, dib::Bits(24).TopDown()), 54},
        {"Bitfields565", dib::Pack(small, dib::Bits(16).Compression(dib::kBitfields, dib::k565Masks)), 66},
        {"Bitfields32OtherMasks",
         dib::Pack(small, dib::Bits(32).Compression(dib::kBitfields, {0xFF, 0xFF00, 0xFF0000})), 66},
        {"AlphaBitfields32",
         dib::Pack(small, dib::Bits(32).Compression(dib::kAlphaBitfields, dib::kV5Masks)), 70},
        {"Palette8Full", dib::Pack(small, dib::Bits(8).Palette(grey256)), 54 + 1024},
        {"Palette8ColoursUsed", dib::Pack(small, dib::Bits(8).Palette(six, 6)), 54 + 24},
        {"Palette1", dib::Pack(dib::TwoColourPicture(), dib::Bits(1).Palette({0x000000, 0xFFFFFF})), 62},
        {"Rgb32WithColourTable",
         dib::Pack(small, dib::Bits(32).Palette({0x010203, 0x040506}, 2)), 62},
        {"V5Bitfields32",
         dib::Pack(small, dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks)), 138},
        {"V5Bitfields32TopDown",
         dib::Pack(small, dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks).TopDown()), 138},
        {"CoreHeader24", dib::Pack(dib::WiderPicture(), dib::Bits(24).Header(12)), 26},
        {"CoreHeaderPalette8", dib::Pack(small, dib::Bits(8).Header(12).Palette(grey256)), 26 + 768},
        {"Palette4", dib::Pack(small, dib::Bits(4).Palette(std::vector<std::uint32_t>(grey256.begin(), grey256.begin() + 16))),
         54 + 64},
        // Tiny pictures are no shorter than a header and masks, yet carry their pixels.
        {"TinyRgb24OneByOne", dib::Pack({1, 1, {0x112233}}, dib::Bits(24)), 54},
        {"TinyRgb32TwoByOne", dib::Pack({2, 1, {0x112233, 0x445566}}, dib::Bits(32)), 54},
        {"TinyCoreHeader24", dib::Pack({1, 1, {0x112233}}, dib::Bits(24).Header(12)), 26},
    };
}

class BmpFromPackedDibLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(BmpFromPackedDibLayout, KeepsTheDibAndPointsAtItsPixels) {
    const LayoutCase& c = GetParam();
    const ImageBytes bmp = ConvertExact(c.dib);
    // Asserted rather than expected, so that the offset reads and the comparison below never go
    // past the end of bmp.
    ASSERT_EQ(bmp.size(), 14 + c.dib.size());
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // The file size field counts the file header as well, so it is 14 more than the DIB.
    EXPECT_EQ(U32At(bmp, 2), 14 + c.dib.size());
    EXPECT_EQ(U32At(bmp, 6), 0u);
    EXPECT_EQ(U32At(bmp, 10), c.pixelOffset);
    EXPECT_TRUE(std::equal(c.dib.begin(), c.dib.end(), bmp.begin() + 14));
}

// The lambda names each instance after its case; gtest accepts only alphanumeric names, so every
// case name is one word.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpFromPackedDibLayout, testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpFromPackedDib, FewerThan16BytesIsNoBitmap) {
    // A null pointer with size 0 must also give an empty result, not a fault.
    EXPECT_TRUE(BmpFromPackedDib(nullptr, 0).empty());
    const Bytes dib = dib::Pack(dib::SmallPicture(), dib::Bits(32));
    for (std::size_t size : {1u, 15u}) {
        // Sizes 1 and 15 bracket the range below 16; the long cast is there because iterator
        // arithmetic needs a signed offset.
        EXPECT_TRUE(ConvertExact(Bytes(dib.begin(), dib.begin() + long(size))).empty()) << size;
    }
}

// Prefixes of 16, 40 and 52 bytes always give a 54-byte file: the pixel offset is 54, the first 16
// bytes are copied, compression is zeroed, and bytes 38..53 are zero.
TEST(BmpFromPackedDib, From16To52BytesWithoutPixelsGivesTheHeaderAlone) {
    const Bytes dib = dib::Pack(dib::SmallPicture(), dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks));
    for (std::size_t size : {16u, 40u, 52u}) {
        const Bytes head(dib.begin(), dib.begin() + long(size));
        const ImageBytes bmp = ConvertExact(head);
        ASSERT_EQ(bmp.size(), 54u) << size;
        // size + 2 matches the full case's L + 2 formula; for a 16-byte prefix that gives 18 even
        // though the output is 54 bytes long.
        EXPECT_EQ(U32At(bmp, 2), size + 2) << size;
        EXPECT_EQ(U32At(bmp, 10), 54u) << size;
        EXPECT_TRUE(std::equal(head.begin(), head.begin() + 16, bmp.begin() + 14)) << size;
        EXPECT_EQ(U32At(bmp, 30), 0u) << size;
        // Compared as signed because size - 52 is negative below 52: 40 gives -12 and 16 gives
        // -36.
        EXPECT_EQ(std::int32_t(U32At(bmp, 34)), std::int32_t(size) - 52) << size;
        for (std::size_t i = 38; i < 54; ++i) EXPECT_EQ(bmp[i], 0) << size << " at " << i;
    }
}

// Data that ends inside the header, masks, colour table or pixel rows it declares, or declares
// a header of no known shape, is no bitmap - and is never read past its end.
struct TruncatedCase {
    const char* name;
    Bytes dib;
};

void PrintTo(const TruncatedCase& c, std::ostream* os) { *os << c.name; }

// cut shortens a valid DIB, and withU32 overwrites one header field, so each case is only one step
// away from an input that converts.
std::vector<TruncatedCase> TruncatedCases() {
    const dib::Picture small = dib::SmallPicture();
    auto cut = [](Bytes b, std::size_t size) { b.resize(size); return b; };
    // Writes v little-endian at at; offsets 0, 4, 8 and 32 are the header size, width, height and
    // colours-used fields of the 40-byte header.
    auto withU32 = [](Bytes b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
        return b;
    };
    // rgb24 is the base for most cases, and its size sets the cut points, for example 12 bytes
    // short for a missing row.
    const Bytes rgb24 = dib::Pack(small, dib::Bits(24));
    // The palette entries are all zero because only their count matters here.
    std::vector<std::uint32_t> grey256(256, 0);
    return {
        {"V5HeaderCutShort",
         cut(dib::Pack(small, dib::Bits(32).Header(124).Compression(dib::kBitfields, {0xFF0000, 0xFF00, 0xFF, 0})), 100)},
        {"PaletteCutShort", cut(dib::Pack(small, dib::Bits(8).Palette(grey256)), 54 + 500)},
        {"ColoursUsedHuge", withU32(rgb24, 32, 0xFFFFFFFF)},
        {"HeaderSizeZero", withU32(rgb24, 0, 0)},
        {"HeaderSizeBetweenCoreAndInfo", withU32(rgb24, 0, 20)},
        {"HeaderSizeHuge", withU32(rgb24, 0, 0xFFFFFFF0)},
        {"HeaderLargerThanData", withU32(rgb24, 0, std::uint32_t(rgb24.size() + 1))},
        // More rows declared than the data holds.
        {"Rgb24RowMissing", cut(rgb24, rgb24.size() - 12)},
        {"Rgb24TopDownRowMissing", cut(dib::Pack(small, dib::Bits(24).TopDown()), rgb24.size() - 1)},
        {"StandardBitfieldsRowMissing",
         cut(dib::Pack(small, dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks)), 52 + 12)},
        {"TinyRgb24PixelsCut", cut(dib::Pack({1, 1, {0x112233}}, dib::Bits(24)), 43)},
        {"HeightHuge", withU32(rgb24, 8, 0x7FFFFFFF)},
        {"WidthHugeHeightNegative", withU32(withU32(rgb24, 4, 0x7FFFFFFF), 8, 0x80000000)},
    };
}

class BmpFromPackedDibTruncated : public testing::TestWithParam<TruncatedCase> {};

// Must give an empty result; because ConvertExact is used, any read past the end shows up under
// AddressSanitizer instead of passing silently.
TEST_P(BmpFromPackedDibTruncated, IsNoBitmap) { EXPECT_TRUE(ConvertExact(GetParam().dib).empty()); }

INSTANTIATE_TEST_SUITE_P(Truncated, BmpFromPackedDibTruncated, testing::ValuesIn(TruncatedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
