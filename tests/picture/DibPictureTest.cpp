/*
 * Checks ReadPackedDib against bitmaps that dib::Pack builds from known pictures. Each layout case
 * is packed, copied to a heap buffer of exactly its size, and read. The test then checks the size,
 * that the rows lie inside that buffer, the colours as Colours rebuilds them through BgraRow, and
 * that no real alpha is reported. Malformed cases start from sound bitmaps and then cut them short
 * or overwrite header fields at the info header's fixed offsets (size 0, width 4, height 8, planes
 * 12, bit count 14, compression 16, colours used 32). Each must give one exact DibFault, no pixels
 * and no palette. A final test checks that every fault from kTooShort to kPixelsCutShort is
 * produced by at least one case.
 */
#include "picture/DibPicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "picture/PictureRows.h"
#include "tests/picture/DibFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The DIB on the heap at exactly its own length, so ASan sees any read past the end.
struct ExactCopy {
    // Allocates exactly dib.size() bytes with no slack, so a read one byte past the end leaves the
    // allocation. For an empty input, new[0] still returns a pointer and the copy is skipped; the
    // malformed test passes nullptr instead whenever size is zero.
    explicit ExactCopy(const Bytes& dib) : data(new std::uint8_t[dib.size()]), size(dib.size()) {
        if (!dib.empty()) std::memcpy(data.get(), dib.data(), dib.size());
    }
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size;
};

// The picture as 0xRRGGBB colours (0xAARRGGBB when `alpha`), top row first.
std::vector<std::uint32_t> Colours(const Picture& picture, bool alpha = false) {
    std::vector<std::uint32_t> colours;
    // BgraRow is given four bytes of scratch room per pixel. Only the pointer it returns is read,
    // never the scratch itself.
    std::vector<std::uint8_t> scratch(std::size_t(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = BgraRow(picture, y, scratch.data());
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = row + 4 * x;
            // Each pixel is read as bytes B, G, R, A at p[0..3]. For example, bytes 56 34 12 FF
            // give 0x123456, or 0xFF123456 when alpha is asked for. Without alpha the top byte
            // stays zero, so cases can be written as plain 0xRRGGBB.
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
    // Defaults to the packed colours, which is valid because picture is declared above it. Only
    // cases whose layout changes the colours on the way give a fourth value.
    std::vector<std::uint32_t> expected = picture.colours;
};

// Makes gtest print a failing case by its name rather than by its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

std::vector<LayoutCase> LayoutCases() {
    const dib::Picture small = dib::SmallPicture();
    std::vector<std::uint32_t> grey256;
    // A grey ramp: for example, i = 0x80 gives 0x808080.
    for (std::uint32_t i = 0; i < 256; ++i) grey256.push_back(i * 0x010101);
    // Entries 1 to 5 are overwritten with pure colours, so the small picture's colours are found
    // while the table stays 256 entries long.
    grey256[1] = 0xFF0000, grey256[2] = 0x00FF00, grey256[3] = 0x0000FF, grey256[4] = 0xFFFFFF, grey256[5] = 0xFF00FF;
    const std::vector<std::uint32_t> six = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF};
    std::vector<std::uint32_t> sixteen = six;
    // Pads the six colours with mid grey to the 16 entries a full 4-bit table has.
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

// None of these layouts uses Alpha(), so every case must also read with no real alpha.
TEST_P(DibLayout, ReadsEveryPixelInPlace) {
    const LayoutCase& c = GetParam();
    const ExactCopy dib(dib::Pack(c.picture, c.layout));
    const DibReading read = ReadPackedDib(dib.data.get(), dib.size);
    // Asserting here stops the case before any pixel is read, and prints the fault as text.
    ASSERT_EQ(read.fault, DibFault::kNone) << DibFaultText(read.fault);
    const Picture& picture = read.picture;
    ASSERT_TRUE(picture.HasPixels());
    EXPECT_EQ(picture.width, c.picture.width);
    EXPECT_EQ(picture.height, c.picture.height);
    // Both bounds together show that the rows are read in place inside the DIB and were not copied
    // out.
    EXPECT_GE(picture.Row(0), dib.data.get()) << "rows point into the DIB itself";
    EXPECT_LT(picture.Row(0), dib.data.get() + dib.size);
    EXPECT_EQ(Colours(picture), c.expected);
    EXPECT_FALSE(HasRealAlpha(picture));
}

// Names each instance after its case, so a failure shows as, for example,
// Layouts/DibLayout.Rgb24TopDown/0.
INSTANTIATE_TEST_SUITE_P(Layouts, DibLayout, testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadPackedDib, FiveAndSixBitColoursWidenByRepeatingTheirTopBits) {
    const dib::Picture picture{2, 1, {0x081018, 0xF7FBFF}};
    // 5-6-5 keeps 5 bits of red, 6 of green and 5 of blue. The blue byte 0x18 keeps 00011 and
    // widens to 00011000 | 000 = 0x18. Blue 0xFF keeps 11111 and widens to 0xFF.
    const ExactCopy dib(dib::Pack(picture, dib::Bits(16).Compression(dib::kBitfields, dib::k565Masks)));
    const DibReading reading = ReadPackedDib(dib.data.get(), dib.size);
    const Picture& read = reading.picture;
    ASSERT_TRUE(reading.fault == DibFault::kNone && read.HasPixels());
    // 0x08 keeps 5 bits 00001 -> 00001000 | 000 = 0x08; 0xF7 -> 11110 -> 0xF7; green 0x10 -> 000100 -> 0x10.
    EXPECT_EQ(Colours(read), (std::vector<std::uint32_t>{0x081018, 0xF7FBFF}));
}

TEST(ReadPackedDib, AlphaCountsOnlyWhenDeclaredAndNeitherAllOpaqueNorAllZero) {
    struct Case { const char* name; dib::Layout layout; std::vector<std::uint32_t> colours; bool real; };
    const std::vector<std::uint32_t> mixed = {0x80FF0000, 0xFF00FF00, 0x000000FF};
    // Real alpha needs a header that declares it, either a 124-byte header with V5 masks or
    // kAlphaBitfields. It also needs alpha values that are mixed. With all 0xFF or all 0x00 the
    // fourth byte tells nothing, and plain RGB or standard masks never count it even when it is
    // set.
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
        // Each case is one row of three pixels, one per colour.
        const ExactCopy dib(dib::Pack({3, 1, c.colours}, c.layout));
        const DibReading reading = ReadPackedDib(dib.data.get(), dib.size);
        const Picture& read = reading.picture;
        ASSERT_TRUE(reading.fault == DibFault::kNone && read.HasPixels()) << c.name;
        EXPECT_EQ(HasRealAlpha(read), c.real) << c.name;
        // Alpha bytes are compared only where they count. Otherwise Colours is read without alpha,
        // and the colours were already covered by the layout tests.
        if (c.real) {
            EXPECT_EQ(Colours(read, true), c.colours) << c.name;
        }
    }
}

// Every malformed bitmap gives its reason and no pixels, and is never read past its end; the save
// cycle reports each as a picture it cannot convert, so none is dropped without a word. Its size
// is the header's once the header is read that far.
struct MalformedCase {
    const char* name;
    Bytes dib;
    DibFault fault;
    // These are the width and height the reader should still report after reading the header that
    // far. Cases that fail before the dimensions are read give 0, 0.
    int width = 3;
    int height = 2;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// Takes the bytes by value, so the shared source stays whole; each case truncates its own copy.
Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// Writes v little-endian at byte offset at. For example, 0x7FFFFFFF becomes FF FF FF 7F. The
// caller keeps at + 4 within b.
Bytes WithU32(Bytes b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    return b;
}

// Writes the low byte first, as the header's 16-bit fields are stored.
Bytes WithU16(Bytes b, std::size_t at, std::uint16_t v) {
    b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8);
    return b;
}

// Sound headers with nothing readable after them: cut short in their masks, colour table or
// rows, or compressed.
std::vector<MalformedCase> CutShortCases() {
    const dib::Picture small = dib::SmallPicture();
    const Bytes rgb24 = dib::Pack(small, dib::Bits(24));
    const Bytes bitfields = dib::Pack(small, dib::Bits(32).Compression(dib::kBitfields, dib::kStandardMasks));
    Bytes rle8 = dib::Pack(small, dib::Bits(8).Palette({0xFF0000, 0x00FF00}, 2));
    // Overwrites the low byte of the compression field at offset 16. The header and the rows are
    // otherwise unchanged, so only the coding is at fault.
    rle8[16] = 1;  // BI_RLE8
    // 40 bytes is the info header alone, and 52 adds the three 4-byte masks, so 46 stops inside
    // the masks. A row of three 24-bit pixels is 9 bytes padded to 12, so cutting 12 bytes loses
    // exactly one row. A height of -3 is top-down with 3 rows, more than the 2 that are stored.
    return {
        {"HeaderAlone", Cut(rgb24, 40), DibFault::kPixelsCutShort},
        {"HeaderAndMasksAlone", Cut(bitfields, 52), DibFault::kPixelsCutShort},
        {"Rle8", rle8, DibFault::kCompressed},
        {"MasksCutShort", Cut(bitfields, 46), DibFault::kMasksCutShort},
        {"PaletteCutShort", Cut(dib::Pack(small, dib::Bits(8).Palette(std::vector<std::uint32_t>(256, 0))), 54 + 500),
         DibFault::kColourTableCutShort},
        {"ColoursUsedHuge", WithU32(rgb24, 32, 0xFFFFFFFF), DibFault::kColourTableCutShort},
        {"OneRowMissing", Cut(rgb24, rgb24.size() - 12), DibFault::kPixelsCutShort},
        {"LastByteMissing", Cut(bitfields, bitfields.size() - 1), DibFault::kPixelsCutShort},
        {"MoreRowsDeclaredThanHeld", WithU32(rgb24, 8, 3), DibFault::kPixelsCutShort, 3, 3},
        {"MoreRowsDeclaredTopDown", WithU32(rgb24, 8, std::uint32_t(-3)), DibFault::kPixelsCutShort, 3, 3},
        {"WidthHuge", WithU32(rgb24, 4, 0x7FFFFFFF), DibFault::kPixelsCutShort, 0x7FFFFFFF, 2},
    };
}

// Headers that no bitmap has: too short, of no known size, impossible sizes, planes, bit counts,
// codings and masks, and sizes whose products overflow 32 or 64 bits if not taken with care.
std::vector<MalformedCase> MalformedHeaderCases() {
    const dib::Picture small = dib::SmallPicture();
    const Bytes rgb24 = dib::Pack(small, dib::Bits(24));
    const Bytes rgb32 = dib::Pack(small, dib::Bits(32));
    const Bytes palette8 = dib::Pack(small, dib::Bits(8).Palette(std::vector<std::uint32_t>(256, 0)));
    // Packs the small picture at 32 bits with the given masks. The coding defaults to kBitfields,
    // and kAlphaBitfields is passed when four masks are given.
    const auto masked32 = [&](std::vector<std::uint32_t> masks, std::uint32_t compression = dib::kBitfields) {
        return dib::Pack(small, dib::Bits(32).Compression(compression, std::move(masks)));
    };
    Bytes bitCount7 = rgb24;
    // Offset 14 is the bit count, and 7 is not a depth any DIB uses.
    bitCount7[14] = 7;
    // Sizes 0, 20 and 48 are no known header and give kUnknownHeader. A size larger than the data
    // gives kTooShort. Width and height are taken as signed, so 0x80000000 is not positive. A zero
    // bit count with JPEG or PNG coding (4 or 5) counts as compressed. Width and height of
    // 0x7FFFFFFF must only report the rows as cut short.
    return {
        {"Empty", {}, DibFault::kTooShort, 0, 0},
        {"ShorterThanTheSizeField", Cut(rgb24, 3), DibFault::kTooShort, 0, 0},
        {"InfoHeaderCutShort", Cut(rgb24, 39), DibFault::kTooShort, 0, 0},
        {"V5HeaderCutShort",
         Cut(dib::Pack(small, dib::Bits(32).Header(124).Compression(dib::kBitfields, {0xFF0000, 0xFF00, 0xFF, 0})), 100),
         DibFault::kTooShort, 0, 0},
        {"HeaderSizeZero", WithU32(rgb24, 0, 0), DibFault::kUnknownHeader, 0, 0},
        {"HeaderSizeBetweenCoreAndInfo", WithU32(rgb24, 0, 20), DibFault::kUnknownHeader, 0, 0},
        {"HeaderSizeHuge", WithU32(rgb24, 0, 0xFFFFFFF0), DibFault::kTooShort, 0, 0},
        {"HeaderLargerThanData", WithU32(rgb24, 0, std::uint32_t(rgb24.size() + 1)), DibFault::kTooShort, 0, 0},
        {"V4HeaderTooSmallForItsMasks", WithU32(masked32(dib::kStandardMasks), 0, 48), DibFault::kUnknownHeader, 0, 0},
        {"WidthZero", WithU32(rgb24, 4, 0), DibFault::kWidthNotPositive, 0, 0},
        {"WidthNegative", WithU32(rgb24, 4, std::uint32_t(-64)), DibFault::kWidthNotPositive, 0, 0},
        {"WidthMostNegative", WithU32(rgb24, 4, 0x80000000u), DibFault::kWidthNotPositive, 0, 0},
        {"CoreHeaderWidthZero", WithU16(dib::Pack(small, dib::Bits(24).Header(12)), 4, 0), DibFault::kWidthNotPositive,
         0, 0},
        {"HeightZero", WithU32(rgb24, 8, 0), DibFault::kHeightZero, 0, 0},
        {"HeightMostNegative", WithU32(rgb24, 8, 0x80000000u), DibFault::kHeightOutOfRange, 0, 0},
        {"PlanesZero", WithU16(rgb24, 12, 0), DibFault::kPlanesNotOne},
        {"PlanesTwo", WithU16(rgb32, 12, 2), DibFault::kPlanesNotOne},
        {"CoreHeaderPlanesZero", WithU16(dib::Pack(small, dib::Bits(24).Header(12)), 8, 0), DibFault::kPlanesNotOne},
        {"BitCountZero", WithU16(rgb24, 14, 0), DibFault::kBitCountUnknown},
        {"BitCountUnknown", bitCount7, DibFault::kBitCountUnknown},
        {"BitCountUnknownColourTableCutShort", WithU32(bitCount7, 32, 0xFFFF), DibFault::kBitCountUnknown},
        {"BitCountZeroJpeg", WithU32(WithU16(rgb24, 14, 0), 16, 4), DibFault::kCompressed},
        {"BitCountZeroPng", WithU32(WithU16(rgb24, 14, 0), 16, 5), DibFault::kCompressed},
        {"CompressionUnknown", WithU32(rgb24, 16, 99), DibFault::kCompressed},
        {"MasksOnTwentyFourBits", dib::Pack(small, dib::Bits(24).Compression(dib::kBitfields, dib::kStandardMasks)),
         DibFault::kCompressed},
        {"MasksOnAPalette", dib::Pack(small, dib::Bits(8).Compression(dib::kBitfields, dib::kStandardMasks)
                                                 .Palette(std::vector<std::uint32_t>(256, 0))),
         DibFault::kCompressed},
        {"MasksAllZero", masked32({0, 0, 0}), DibFault::kMasksBad},
        {"BlueMaskZero", masked32({0x00FF0000, 0x0000FF00, 0}), DibFault::kMasksBad},
        {"MaskWithAGap", masked32({0x00FF0000, 0x0000FF00, 0x000000F5}), DibFault::kMasksBad},
        {"MasksOverlap", masked32({0x00FF0000, 0x00FFFF00, 0x000000FF}), DibFault::kMasksBad},
        {"AlphaOverlapsRed", masked32({0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FF0000}, dib::kAlphaBitfields),
         DibFault::kMasksBad},
        {"AlphaWithAGap", masked32({0x00FF0000, 0x0000FF00, 0x000000FF, 0xF0F00000u}, dib::kAlphaBitfields),
         DibFault::kMasksBad},
        {"SixteenBitMaskPastThePixel", dib::Pack(small, dib::Bits(16).Compression(dib::kBitfields, {0x1F0000, 0x07E0, 0x001F})),
         DibFault::kMasksBad},
        {"LargestWidthAndHeight", WithU32(WithU32(rgb32, 4, 0x7FFFFFFF), 8, 0x7FFFFFFF), DibFault::kPixelsCutShort,
         0x7FFFFFFF, 0x7FFFFFFF},
        {"LargestWidthAndHeightTopDown", WithU32(WithU32(rgb32, 4, 0x7FFFFFFF), 8, 0x80000001u),
         DibFault::kPixelsCutShort, 0x7FFFFFFF, 0x7FFFFFFF},
        {"LargestColourCountOnAPalette", WithU32(palette8, 32, 0xFFFFFFFF), DibFault::kColourTableCutShort},
    };
}

class DibMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(DibMalformed, GivesItsReasonAndNoPixels) {
    const MalformedCase& c = GetParam();
    const ExactCopy copy(c.dib);
    // An empty case reaches the reader as a null pointer with size zero, not as the zero-length
    // allocation.
    const DibReading read = ReadPackedDib(copy.size ? copy.data.get() : nullptr, copy.size);
    EXPECT_EQ(read.fault, c.fault) << DibFaultText(read.fault);
    EXPECT_FALSE(read.picture.HasPixels());
    // Checks that the colour table is left unset as well as the pixels, so a fault never gives
    // half a picture.
    EXPECT_EQ(read.picture.palette, nullptr) << "no colour of a malformed bitmap is read";
    EXPECT_EQ(read.picture.width, c.width);
    EXPECT_EQ(read.picture.height, c.height);
}

// The same test runs over both case lists, as two suites told apart by their prefix.
INSTANTIATE_TEST_SUITE_P(CutShort, DibMalformed, testing::ValuesIn(CutShortCases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Headers, DibMalformed, testing::ValuesIn(MalformedHeaderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DibMalformed, EveryReasonHasACase) {
    std::set<DibFault> shown;
    for (const auto& cases : {CutShortCases(), MalformedHeaderCases()})
        for (const MalformedCase& c : cases) shown.insert(c.fault);
    // Walks every enum value from kTooShort through kPixelsCutShort as an integer. A fault added
    // inside that range fails this test until some malformed case produces it.
    for (int fault = int(DibFault::kTooShort); fault <= int(DibFault::kPixelsCutShort); ++fault)
        EXPECT_TRUE(shown.count(DibFault(fault))) << DibFaultText(DibFault(fault));
}

}  // namespace
