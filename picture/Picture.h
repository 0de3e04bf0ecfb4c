#pragma once
#include <cstddef>
#include <cstdint>

// How the pixels of a decoded picture are laid out in memory.
enum class PixelLayout {
    kBgrx32,   // B, G, R and an unused byte
    kBgra32,   // B, G, R and straight alpha
    kBgr24,    // B, G, R
    kMasks,    // 16 or 32 bits a pixel, each colour picked out by a bit mask
    kPalette,  // 1, 2, 4 or 8 bits a pixel, indices into a colour table (first pixel in the high bits)
};

// One colour of a kMasks layout: (pixel & mask) >> shift is a value of `bits` bits.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// A picture read in place from bytes it does not own (the clipboard's block): those bytes must
// stay valid and unchanged while the picture is used. Rows are addressed top row first whatever
// order they are stored in.
struct Picture {
    int width = 0;   // > 0
    int height = 0;  // > 0
    PixelLayout layout = PixelLayout::kBgrx32;
    int bitCount = 32;
    const std::uint8_t* top = nullptr;  // first byte of the top row; null when the data holds no pixels
    std::ptrdiff_t stride = 0;          // bytes from one row to the row below; negative when stored bottom-up
    ChannelMask red, green, blue, alpha;           // kMasks; alpha.mask 0 means opaque
    const std::uint8_t* palette = nullptr;          // kPalette: B, G, R entries of paletteEntryBytes each
    int paletteEntryBytes = 4;
    int paletteSize = 0;                            // indices at or past it are black

    bool HasPixels() const { return top != nullptr; }
    const std::uint8_t* Row(int y) const { return top + std::ptrdiff_t(y) * stride; }
    std::uint64_t RawBytes() const { return std::uint64_t(width) * std::uint64_t(height) * 4; }
};
