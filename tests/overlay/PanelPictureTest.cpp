/*
 * Builds minimal 24-bit bottom-up BMP files in memory with little-endian header fields and checks
 * how ParsePanelPicture treats them. The stored layout is accepted, with its header offsets and
 * size reported. Each file that changes one field, or cuts the data short, is refused.
 * PanelPictureDpi is checked for which stored DPI it draws for.
 */
#include "overlay/PanelPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Writes the low byte first, as BMP header fields are stored.
void Put16(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

// Writes the two 16-bit halves low half first, giving a little-endian 32-bit field.
void Put32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A 24-bit bottom-up BMP as the panel picture is stored: 174 x 147, rows padded to 524 bytes.
std::vector<std::uint8_t> Bmp(std::int32_t width = 174, std::int32_t height = 147) {
    // Rows are padded to a multiple of 4 bytes: 174 * 3 = 522 rounds up to 524. The file is then
    // 54 + 524 * 147 = 77082 bytes. A negative height, meaning top-down rows, still allocates its
    // absolute row count.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> b(54 + stride * static_cast<size_t>(height > 0 ? height : -height));
    b[0] = 'B';
    b[1] = 'M';
    // File header: size at offset 2, pixel offset at 10. Info header: its size 40 at 14, width at
    // 18, height at 22, planes at 26 and bit count at 28. Compression at 30 is left zero.
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(width));
    Put32(b, 22, static_cast<std::uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    return b;
}

TEST(ParsePanelPicture, AcceptsTheStoredLayout) {
    const auto file = Bmp();
    ASSERT_EQ(file.size(), 77082u);
    const auto layout = ParsePanelPicture(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->infoHeaderOffset, 14u);
    EXPECT_EQ(layout->pixelOffset, 54u);
    EXPECT_EQ(layout->width, 174);
    EXPECT_EQ(layout->height, 147);
}

TEST(ParsePanelPicture, RefusesWhatCannotBeDecodedSafely) {
    struct Case { const char* name; std::vector<std::uint8_t> file; };
    std::vector<Case> cases;
    // Apart from the empty file, each case starts from the accepted layout and breaks exactly one
    // thing, so a refusal can only come from that change.
    cases.push_back({"empty", {}});
    auto shortRows = Bmp();
    shortRows.pop_back();
    cases.push_back({"last row one byte short", shortRows});
    auto magic = Bmp();
    magic[0] = 'X';
    cases.push_back({"not a BMP", magic});
    auto bits = Bmp();
    Put16(bits, 28, 8);
    cases.push_back({"8 bits per pixel", bits});
    auto compressed = Bmp();
    Put32(compressed, 30, 1);
    cases.push_back({"RLE compressed", compressed});
    auto header = Bmp();
    Put32(header, 14, 124);
    cases.push_back({"other info header", header});
    auto offset = Bmp();
    Put32(offset, 10, 0xFFFFFFF0u);
    cases.push_back({"pixel offset past the end", offset});
    auto huge = Bmp();
    Put32(huge, 22, 0x7FFFFFFF);
    cases.push_back({"height larger than the file", huge});
    cases.push_back({"top-down rows", Bmp(174, -147)});
    cases.push_back({"zero width", Bmp(0, 147)});
    for (const Case& c : cases) EXPECT_FALSE(ParsePanelPicture(c.file)) << c.name;
}

TEST(PanelPictureDpi, PicksTheSmallestStoredPictureLargeEnough) {
    struct Case { int dpi, drawnFor; };
    // The result is the smallest of 96, 144 and 192 that is at least the requested DPI, capped at
    // 192, so 97 gives 144 and 288 gives 192.
    const Case cases[] = {{96, 96}, {72, 96}, {97, 144}, {120, 144}, {144, 144}, {168, 192}, {192, 192}, {288, 192}};
    for (const Case& c : cases) EXPECT_EQ(PanelPictureDpi(c.dpi), c.drawnFor) << c.dpi;
}

}  // namespace
