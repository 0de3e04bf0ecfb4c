/*
 * Turns each supported pixel layout into rows of B, G, R and alpha bytes for the encoders, and
 * decides whether a picture's alpha is worth saving. Mask and palette layouts are unpacked pixel
 * by pixel into the caller's scratch row. 24-bit rows are copied there with alpha 255, and 32-bit
 * rows are handed back in place.
 */
#include "picture/PictureRows.h"

#include <cstring>

namespace {

// A value of `bits` bits widened to 8 by repeating its bits from the top.
std::uint8_t Widen(std::uint32_t value, int bits) {
    // Zero bits give 0, and eight or more keep the top eight, so a 10-bit 1023 becomes 1023 >> 2 =
    // 255.
    if (bits <= 0) return 0;
    if (bits >= 8) return std::uint8_t(value >> (bits - 8));
    std::uint32_t out = 0;
    // The value sits in the top bits and shifted copies of it fill the rest: a 5-bit 22 gives 176
    // | 5 = 181, and 31 gives 255.
    for (int filled = 0; filled < 8; filled += bits) out |= value << (8 - bits) >> filled;
    return std::uint8_t(out);
}

std::uint8_t Channel(std::uint32_t pixel, const ChannelMask& c) { return Widen((pixel & c.mask) >> c.shift, c.bits); }

void MasksRow(const Picture& p, const std::uint8_t* row, std::uint8_t* out) {
    const int bytes = p.bitCount / 8;
    for (int x = 0; x < p.width; ++x, row += bytes, out += 4) {
        // Pixels are little-endian, two bytes for 16 bits and four for 32.
        std::uint32_t pixel = std::uint32_t(row[0]) | std::uint32_t(row[1]) << 8;
        if (bytes == 4) pixel |= std::uint32_t(row[2]) << 16 | std::uint32_t(row[3]) << 24;
        out[0] = Channel(pixel, p.blue);
        out[1] = Channel(pixel, p.green);
        out[2] = Channel(pixel, p.red);
        out[3] = p.alpha.mask ? Channel(pixel, p.alpha) : 255;
    }
}

void PaletteRow(const Picture& p, const std::uint8_t* row, std::uint8_t* out) {
    const int bits = p.bitCount;
    const int perByte = 8 / bits;
    const unsigned indexMask = (1u << bits) - 1;
    for (int x = 0; x < p.width; ++x, out += 4) {
        // The first pixel sits in the high bits: with 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        const int shift = 8 - bits * (x % perByte + 1);
        const unsigned index = unsigned(row[x / perByte] >> shift) & indexMask;
        if (index < unsigned(p.paletteSize)) {
            const std::uint8_t* entry = p.palette + std::size_t(index) * std::size_t(p.paletteEntryBytes);
            out[0] = entry[0], out[1] = entry[1], out[2] = entry[2];
        } else {
            out[0] = out[1] = out[2] = 0;
        }
        out[3] = 255;
    }
}

}  // namespace

const std::uint8_t* BgraRow(const Picture& p, int y, std::uint8_t* scratch) {
    const std::uint8_t* row = p.Row(y);
    switch (p.layout) {
    case PixelLayout::kBgrx32:
    case PixelLayout::kBgra32:
        return row;
    case PixelLayout::kBgr24:
        for (int x = 0; x < p.width; ++x) {
            scratch[4 * x] = row[3 * x];
            scratch[4 * x + 1] = row[3 * x + 1];
            scratch[4 * x + 2] = row[3 * x + 2];
            scratch[4 * x + 3] = 255;
        }
        return scratch;
    case PixelLayout::kMasks:
        MasksRow(p, row, scratch);
        return scratch;
    case PixelLayout::kPalette:
        PaletteRow(p, row, scratch);
        return scratch;
    }
    return scratch;
}

bool HasRealAlpha(const Picture& p) {
    if (!p.HasPixels()) return false;
    if (p.layout == PixelLayout::kBgra32) {
        bool opaque = true, zero = true;
        // Scanning stops once alpha is known to be neither all 255 nor all 0.
        for (int y = 0; y < p.height && (opaque || zero); ++y) {
            const std::uint8_t* row = p.Row(y);
            for (int x = 0; x < p.width; ++x) {
                opaque &= row[4 * x + 3] == 255;
                zero &= row[4 * x + 3] == 0;
            }
        }
        return !opaque && !zero;
    }
    // Other layouts carry no alpha, and masks without an alpha mask are opaque.
    if (p.layout != PixelLayout::kMasks || p.alpha.mask == 0) return false;
    const std::uint32_t full = p.alpha.mask;
    bool opaque = true, zero = true;
    const int bytes = p.bitCount / 8;
    for (int y = 0; y < p.height && (opaque || zero); ++y) {
        const std::uint8_t* row = p.Row(y);
        for (int x = 0; x < p.width; ++x, row += bytes) {
            std::uint32_t pixel = std::uint32_t(row[0]) | std::uint32_t(row[1]) << 8;
            if (bytes == 4) pixel |= std::uint32_t(row[2]) << 16 | std::uint32_t(row[3]) << 24;
            // Compared with the whole mask, so opaque means every alpha bit is set.
            opaque &= (pixel & full) == full;
            zero &= (pixel & full) == 0;
        }
    }
    return !opaque && !zero;
}
