#include "picture/DibPicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "picture/PictureRows.h"
#include "tests/picture/DibFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The DIB on the heap at exactly its own length, so ASan sees any read past the end.
struct ExactCopy {
    explicit ExactCopy(const Bytes& dib) : data(new std::uint8_t[dib.size()]), size(dib.size()) {
        if (!dib.empty()) std::memcpy(data.get(), dib.data(), dib.size());
    }
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size;
};

// The picture as 0xRRGGBB colours (0xAARRGGBB when `alpha`), top row first.
std::vector<std::uint32_t> Colours(const Picture& picture, bool alpha = false) {
    std::vector<std::uint32_t> colours;
    std::vector<std::uint8_t> scratch(std::size_t(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = BgraRow(picture, y, scratch.data());
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = row + 4 * x;
            colours.push_back(std::uint32_t(alpha ? p[3] : 0) << 24 | std::uint32_t(p[2]) << 16 |
                              std::uint32_t(p[1]) << 8 | p[0]);
        }
    }
    return colours;
}

struct LayoutCase {
    const char* name;
    dib::Picture picture;
    dib::Layout layout;
    std::vector<std::uint32_t> expected = picture.colours;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

std::vector<LayoutCase> LayoutCases() {
    const dib::Picture small = dib::SmallPicture();
    std::vector<std::uint32_t> grey256;
    for (std::uint32_t i = 0; i < 256; ++i) grey256.push_back(i * 0x010101);
    grey256[1] = 0xFF0000, grey256[2] = 0x00FF00, grey256[3] = 0x0000FF, grey256[4] = 0xFFFFFF, grey256[5] = 0xFF00FF;
    const std::vector<std::uint32_t> six = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF};
    std::vector<std::uint32_t> sixteen = six;
    sixteen.resize(16, 0x808080);
    return {
        {"Rgb32", small, dib::Bits(32)},
        {"Rgb32TopDown", small, dib::Bits(32).TopDown()},
        {"Rgb24", small, dib::Bits(24)},
        {"Rgb24TopDown", small, dib::Bits(24).TopDown()},
        {"Standard32Bitfields", small, dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks)},
        {"Bitfields565", small, dib::Bits(16).Compression(dib::kBitfields, dib::k565Masks)},
        // 16-bit BI_RGB is 5-5-5; read as 5-6-5 every colour but black and white changes.
        {"Rgb16Is555", {3, 2, {0x08FF10, 0xFF0808, 0x0808FF, 0xFFFFFF, 0x000000, 0x840084}}, dib::Bits(16)},
        // The fixture stores B, G, R bytes; these masks read the first byte as red.
        {"Bitfields32OtherMasks", small, dib::Bits(32).Compression(dib::kBitfields, {0xFF, 0xFF00, 0xFF0000}),
         {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000, 0xFF00FF}},
        {"AlphaBitfields32", small, dib::Bits(32).Compression(dib::kAlphaBitfields, dib::kV5Masks)},
        {"Palette8Full", small, dib::Bits(8).Palette(grey256)},
        {"Palette8ColoursUsed", small, dib::Bits(8).Palette(six, 6)},
        {"Palette4", small, dib::Bits(4).Palette(sixteen)},
        {"Palette4ColoursUsedTopDown", small, dib::Bits(4).Palette(six, 6).TopDown()},
        {"Palette1", dib::TwoColourPicture(), dib::Bits(1).Palette({0x000000, 0xFFFFFF})},
        {"Rgb32WithColourTable", small, dib::Bits(32).Palette({0x010203, 0x040506}, 2)},
        {"V5Bitfields32", small, dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks)},
        {"V5Bitfields32TopDown", small,
         dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks).TopDown()},
        {"CoreHeader24", dib::WiderPicture(), dib::Bits(24).Header(12)},
        {"CoreHeaderPalette8", small, dib::Bits(8).Header(12).Palette(grey256)},
        {"CoreHeaderPalette1", dib::TwoColourPicture(), dib::Bits(1).Header(12).Palette({0x000000, 0xFFFFFF})},
        // Tiny pictures of 52 bytes or less are read by their header like any other.
        {"Tiny1x1Rgb24", {1, 1, {0x123456}}, dib::Bits(24)},
        {"Tiny2x1Rgb32", {2, 1, {0x123456, 0xABCDEF}}, dib::Bits(32)},
        {"Tiny1x1Standard32Bitfields", {1, 1, {0x654321}},
         dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks)},
    };
}

class DibLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(DibLayout, ReadsEveryPixelInPlace) {
    const LayoutCase& c = GetParam();
    const ExactCopy dib(dib::Pack(c.picture, c.layout));
    const std::optional<Picture> picture = ReadPackedDib(dib.data.get(), dib.size);
    ASSERT_TRUE(picture.has_value());
    ASSERT_TRUE(picture->HasPixels());
    EXPECT_EQ(picture->width, c.picture.width);
    EXPECT_EQ(picture->height, c.picture.height);
    EXPECT_GE(picture->Row(0), dib.data.get()) << "rows point into the DIB itself";
    EXPECT_LT(picture->Row(0), dib.data.get() + dib.size);
    EXPECT_EQ(Colours(*picture), c.expected);
    EXPECT_FALSE(HasRealAlpha(*picture));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DibLayout, testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadPackedDib, FiveAndSixBitColoursWidenByRepeatingTheirTopBits) {
    const dib::Picture picture{2, 1, {0x081018, 0xF7FBFF}};
    const ExactCopy dib(dib::Pack(picture, dib::Bits(16).Compression(dib::kBitfields, dib::k565Masks)));
    const std::optional<Picture> read = ReadPackedDib(dib.data.get(), dib.size);
    ASSERT_TRUE(read && read->HasPixels());
    // 0x08 keeps 5 bits 00001 -> 00001000 | 000 = 0x08; 0xF7 -> 11110 -> 0xF7; green 0x10 -> 000100 -> 0x10.
    EXPECT_EQ(Colours(*read), (std::vector<std::uint32_t>{0x081018, 0xF7FBFF}));
}

TEST(ReadPackedDib, AlphaCountsOnlyWhenDeclaredAndNeitherAllOpaqueNorAllZero) {
    struct Case { const char* name; dib::Layout layout; std::vector<std::uint32_t> colours; bool real; };
    const std::vector<std::uint32_t> mixed = {0x80FF0000, 0xFF00FF00, 0x000000FF};
    const Case cases[] = {
        {"V5Mixed", dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks).Alpha(), mixed, true},
        {"AlphaBitfieldsMixed", dib::Bits(32).Compression(dib::kAlphaBitfields, dib::kV5Masks).Alpha(), mixed, true},
        {"V5AllOpaque", dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks).Alpha(),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, false},
        {"V5AllZero", dib::Bits(32).Header(124).Compression(dib::kBitfields, dib::kV5Masks).Alpha(),
         {0x00FF0000, 0x0000FF00, 0x000000FF}, false},
        {"Rgb32FourthByteIsNoAlpha", dib::Bits(32).Alpha(), mixed, false},
        {"StandardBitfieldsFourthByteIsNoAlpha",
         dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks).Alpha(), mixed, false},
    };
    for (const Case& c : cases) {
        const ExactCopy dib(dib::Pack({3, 1, c.colours}, c.layout));
        const std::optional<Picture> read = ReadPackedDib(dib.data.get(), dib.size);
        ASSERT_TRUE(read && read->HasPixels()) << c.name;
        EXPECT_EQ(HasRealAlpha(*read), c.real) << c.name;
        if (c.real) {
            EXPECT_EQ(Colours(*read, true), c.colours) << c.name;
        }
    }
}

// A sound header with nothing readable after it - cut short in its masks, colour table or
// rows, or compressed - is a bitmap the cycle cannot decode: it reports the conversion failure
// rather than nothing, and never reads past the end.
struct WithoutPixelsCase {
    const char* name;
    Bytes dib;
    int width = 3;
    int height = 2;
};

void PrintTo(const WithoutPixelsCase& c, std::ostream* os) { *os << c.name; }

Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

Bytes WithU32(Bytes b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    return b;
}

std::vector<WithoutPixelsCase> WithoutPixelsCases() {
    const dib::Picture small = dib::SmallPicture();
    const Bytes rgb24 = dib::Pack(small, dib::Bits(24));
    const Bytes bitfields = dib::Pack(small, dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks));
    Bytes rle8 = dib::Pack(small, dib::Bits(8).Palette({0xFF0000, 0x00FF00}, 2));
    rle8[16] = 1;  // BI_RLE8
    return {
        {"HeaderAlone", Cut(rgb24, 40)},
        {"HeaderAndMasksAlone", Cut(bitfields, 52)},
        {"Rle8", rle8},
        {"MasksCutShort", Cut(bitfields, 46)},
        {"PaletteCutShort", Cut(dib::Pack(small, dib::Bits(8).Palette(std::vector<std::uint32_t>(256, 0))), 54 + 500)},
        {"ColoursUsedHuge", WithU32(rgb24, 32, 0xFFFFFFFF)},
        {"OneRowMissing", Cut(rgb24, rgb24.size() - 12)},
        {"LastByteMissing", Cut(bitfields, bitfields.size() - 1)},
        {"MoreRowsDeclaredThanHeld", WithU32(rgb24, 8, 3), 3, 3},
        {"MoreRowsDeclaredTopDown", WithU32(rgb24, 8, std::uint32_t(-3)), 3, 3},
        {"WidthHuge", WithU32(rgb24, 4, 0x7FFFFFFF), 0x7FFFFFFF, 2},
    };
}

class DibWithoutPixels : public testing::TestWithParam<WithoutPixelsCase> {};

TEST_P(DibWithoutPixels, IsABitmapWithoutPixels) {
    const WithoutPixelsCase& c = GetParam();
    const ExactCopy copy(c.dib);
    const std::optional<Picture> read = ReadPackedDib(copy.data.get(), copy.size);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->HasPixels());
    EXPECT_EQ(read->width, c.width);
    EXPECT_EQ(read->height, c.height);
    if (read->palette) {
        EXPECT_LE(read->palette + std::size_t(read->paletteSize) * std::size_t(read->paletteEntryBytes),
                  copy.data.get() + copy.size) << "the colour table lies inside the data";
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, DibWithoutPixels, testing::ValuesIn(WithoutPixelsCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Data that ends inside the header it declares, or has a header of no known shape, is no
// bitmap - and is never read past its end.
struct BrokenCase {
    const char* name;
    Bytes dib;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

std::vector<BrokenCase> BrokenCases() {
    const dib::Picture small = dib::SmallPicture();
    const Bytes rgb24 = dib::Pack(small, dib::Bits(24));
    return {
        {"Empty", {}},
        {"ShorterThanTheSizeField", Cut(rgb24, 3)},
        {"InfoHeaderCutShort", Cut(rgb24, 39)},
        {"V5HeaderCutShort",
         Cut(dib::Pack(small, dib::Bits(32).Header(124).Compression(dib::kBitfields, {0xFF0000, 0xFF00, 0xFF, 0})), 100)},
        {"HeaderSizeZero", WithU32(rgb24, 0, 0)},
        {"HeaderSizeBetweenCoreAndInfo", WithU32(rgb24, 0, 20)},
        {"HeaderSizeHuge", WithU32(rgb24, 0, 0xFFFFFFF0)},
        {"HeaderLargerThanData", WithU32(rgb24, 0, std::uint32_t(rgb24.size() + 1))},
        {"WidthZero", WithU32(rgb24, 4, 0)},
        {"WidthNegative", WithU32(rgb24, 4, std::uint32_t(-3))},
        {"HeightZero", WithU32(rgb24, 8, 0)},
        {"HeightMostNegative", WithU32(rgb24, 8, 0x80000000u)},
        {"BitCountUnknown", [&] { Bytes b = rgb24; b[14] = 7; return b; }()},
        {"BitCountUnknownColourTableCutShort", [&] { Bytes b = WithU32(rgb24, 32, 0xFFFF); b[14] = 7; return b; }()},
    };
}

class DibBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(DibBroken, IsNoBitmap) {
    const ExactCopy copy(GetParam().dib);
    EXPECT_FALSE(ReadPackedDib(copy.size ? copy.data.get() : nullptr, copy.size).has_value());
}

INSTANTIATE_TEST_SUITE_P(Broken, DibBroken, testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
