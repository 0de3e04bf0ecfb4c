#pragma once
// Packed DIBs (CF_DIB data) of the layouts programs put on the clipboard, built from a
// small picture given as 0xRRGGBB colours, top row first.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace dib {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kAlphaBitfields = 6;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> colours;  // width * height, 0xRRGGBB (0xAARRGGBB with alpha), top row first
};

struct Layout {
    std::uint32_t headerSize = 40;  // 12 (core), 40 (info) or 124 (V5)
    int bitCount = 32;
    std::uint32_t compression = kRgb;
    bool topDown = false;
    std::vector<std::uint32_t> masks;    // after a 40-byte header, or inside a V5 header
    std::vector<std::uint32_t> palette;  // 0xRRGGBB; for 1, 4 and 8 bits the pixels are indices into it
    std::uint32_t coloursUsed = 0;       // biClrUsed as written in the header
    bool alpha = false;                  // 32 bits: the fourth byte is each colour's top byte

    Layout& Header(std::uint32_t size) { headerSize = size; return *this; }
    Layout& Bits(int count) { bitCount = count; return *this; }
    Layout& Compression(std::uint32_t value, std::vector<std::uint32_t> m) {
        compression = value;
        masks = std::move(m);
        return *this;
    }
    Layout& TopDown() { topDown = true; return *this; }
    Layout& Alpha() { alpha = true; return *this; }
    Layout& Palette(std::vector<std::uint32_t> p, std::uint32_t used = 0) {
        palette = std::move(p);
        coloursUsed = used;
        return *this;
    }
};

inline Layout Bits(int count) { return Layout().Bits(count); }

inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(std::uint8_t(v >> s));
}

// An 8-bit colour value cut to the width of a contiguous mask and moved into it.
inline std::uint32_t Channel(std::uint8_t value, std::uint32_t mask) {
    int shift = 0, bits = 0;
    while (!(mask >> shift & 1)) ++shift;
    while (mask >> (shift + bits) & 1) ++bits;
    return std::uint32_t(value >> (8 - bits)) << shift;
}

inline std::size_t Stride(int width, int bitCount) { return std::size_t((width * bitCount + 31) / 32) * 4; }

inline std::vector<std::uint8_t> Row(const Picture& picture, const Layout& layout, int y) {
    std::vector<std::uint8_t> row(Stride(picture.width, layout.bitCount), 0);
    for (int x = 0; x < picture.width; ++x) {
        const std::uint32_t c = picture.colours[std::size_t(y * picture.width + x)];
        const std::uint8_t r = std::uint8_t(c >> 16), g = std::uint8_t(c >> 8), b = std::uint8_t(c);
        switch (layout.bitCount) {
        case 32:
            row[std::size_t(x) * 4 + 0] = b;
            row[std::size_t(x) * 4 + 1] = g;
            row[std::size_t(x) * 4 + 2] = r;
            row[std::size_t(x) * 4 + 3] = layout.alpha ? std::uint8_t(c >> 24) : layout.headerSize == 124 ? 0xFF : 0;
            break;
        case 24:
            row[std::size_t(x) * 3 + 0] = b;
            row[std::size_t(x) * 3 + 1] = g;
            row[std::size_t(x) * 3 + 2] = r;
            break;
        case 16: {  // by the masks given, else 5-5-5 as BI_RGB means
            const std::vector<std::uint32_t> masks =
                layout.masks.empty() ? std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F} : layout.masks;
            const std::uint32_t v = Channel(r, masks[0]) | Channel(g, masks[1]) | Channel(b, masks[2]);
            row[std::size_t(x) * 2 + 0] = std::uint8_t(v);
            row[std::size_t(x) * 2 + 1] = std::uint8_t(v >> 8);
            break;
        }
        default: {  // palette index
            const auto found = std::find(layout.palette.begin(), layout.palette.end(), c);
            const std::uint32_t index = std::uint32_t(found - layout.palette.begin());
            const int perByte = 8 / layout.bitCount;
            const int shift = 8 - layout.bitCount * (x % perByte + 1);
            row[std::size_t(x / perByte)] |= std::uint8_t(index << shift);
        }
        }
    }
    return row;
}

inline std::vector<std::uint8_t> Pack(const Picture& picture, const Layout& layout) {
    std::vector<std::uint8_t> out;
    const std::size_t stride = Stride(picture.width, layout.bitCount);
    const std::uint32_t imageSize = std::uint32_t(stride * std::size_t(picture.height));
    const int height = layout.topDown ? -picture.height : picture.height;
    if (layout.headerSize == 12) {
        PutU32(out, 12);
        PutU16(out, std::uint32_t(picture.width));
        PutU16(out, std::uint32_t(height));
        PutU16(out, 1);
        PutU16(out, std::uint32_t(layout.bitCount));
    } else {
        PutU32(out, layout.headerSize);
        PutU32(out, std::uint32_t(picture.width));
        PutU32(out, std::uint32_t(height));
        PutU16(out, 1);
        PutU16(out, std::uint32_t(layout.bitCount));
        PutU32(out, layout.compression);
        PutU32(out, imageSize);
        PutU32(out, 2835);  // 72 dpi
        PutU32(out, 2835);
        PutU32(out, layout.coloursUsed);
        PutU32(out, 0);
        if (layout.headerSize == 124) {
            for (std::size_t i = 0; i < 4; ++i) PutU32(out, i < layout.masks.size() ? layout.masks[i] : 0);
            PutU32(out, 0x73524742);  // LCS_sRGB
            out.insert(out.end(), 36 + 12, 0);  // end points, gamma
            PutU32(out, 4);  // LCS_GM_IMAGES
            out.insert(out.end(), 12, 0);  // profile data, profile size, reserved
        } else {
            for (std::uint32_t mask : layout.masks) PutU32(out, mask);
        }
    }
    for (std::uint32_t c : layout.palette) {
        out.push_back(std::uint8_t(c));
        out.push_back(std::uint8_t(c >> 8));
        out.push_back(std::uint8_t(c >> 16));
        if (layout.headerSize != 12) out.push_back(0);
    }
    for (int i = 0; i < picture.height; ++i) {
        const int y = layout.topDown ? i : picture.height - 1 - i;
        const std::vector<std::uint8_t> row = Row(picture, layout, y);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// 3 x 2: an odd width, so 24-, 16-, 8- and 1-bit rows carry padding. Colours that 5-5-5 and
// 5-6-5 keep.
inline Picture SmallPicture() {
    return {3, 2, {0xFF0000, 0x00FF00, 0x0000FF,
                   0xFFFFFF, 0x000000, 0xFF00FF}};
}

// 5 x 3, for layouts whose small picture would fit in 52 bytes.
inline Picture WiderPicture() {
    return {5, 3, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000,
                   0x000000, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0xFFFFFF,
                   0x0000FF, 0x000000, 0xFF0000, 0x00FF00, 0xFF00FF}};
}

// Two colours, for the 1-bit layout.
inline Picture TwoColourPicture() {
    return {3, 2, {0xFFFFFF, 0x000000, 0xFFFFFF,
                   0x000000, 0x000000, 0xFFFFFF}};
}

inline const std::vector<std::uint32_t> kStandardMasks = {0x00FF0000, 0x0000FF00, 0x000000FF};
inline const std::vector<std::uint32_t> k565Masks = {0xF800, 0x07E0, 0x001F};
inline const std::vector<std::uint32_t> kV5Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

}  // namespace dib
