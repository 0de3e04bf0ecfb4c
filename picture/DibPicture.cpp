#include "picture/DibPicture.h"

#include <bit>

namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;             // BI_RGB
constexpr std::uint32_t kBitfields = 3;       // BI_BITFIELDS
constexpr std::uint32_t kAlphaBitfields = 6;  // BI_ALPHABITFIELDS

std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

ChannelMask MaskOf(std::uint32_t mask) {
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    return {mask, shift, 32 - std::countl_zero(mask >> shift)};
}

bool IsPaletteBitCount(unsigned bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

// What the header says, before any pixel is looked at.
struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: top-down
    unsigned bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    std::uint64_t maskBytes = 0;            // masks stored after a 40-byte header
    bool masksCutShort = false;             // the data ends inside those masks
    int paletteEntryBytes = 4;
};

bool ReadHeader(const std::uint8_t* dib, std::size_t size, Header& h) {
    if (size < 4) return false;
    h.size = ReadU32(dib);
    if (h.size > size) return false;
    if (h.size == kCoreHeaderSize) {
        h.width = ReadU16(dib + 4);
        h.height = ReadU16(dib + 6);
        h.bitCount = ReadU16(dib + 10);
        h.paletteEntryBytes = 3;
        return true;
    }
    if (h.size < kInfoHeaderSize) return false;
    h.width = std::int32_t(ReadU32(dib + 4));
    h.height = std::int32_t(ReadU32(dib + 8));
    h.bitCount = ReadU16(dib + 14);
    h.compression = ReadU32(dib + 16);
    h.coloursUsed = ReadU32(dib + 32);
    if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
        const unsigned count = h.compression == kBitfields ? 3 : 4;
        const std::uint8_t* at = dib + kInfoHeaderSize;
        if (h.size == kInfoHeaderSize) {
            h.maskBytes = count * 4;
            h.masksCutShort = size < kInfoHeaderSize + h.maskBytes;
            if (h.masksCutShort) return true;
        } else if (h.size < kInfoHeaderSize + count * 4) {
            return false;
        }
        for (unsigned i = 0; i < count; ++i) h.masks[i] = ReadU32(at + 4 * i);
        // V3 headers and later carry an alpha mask even for BI_BITFIELDS.
        if (count == 3 && h.size >= kInfoHeaderSize + 16) h.masks[3] = ReadU32(at + 12);
    }
    return true;
}

}  // namespace

std::optional<Picture> ReadPackedDib(const std::uint8_t* dib, std::size_t size) {
    Header h;
    if (dib == nullptr || !ReadHeader(dib, size, h)) return std::nullopt;
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return std::nullopt;

    Picture picture;
    picture.width = int(h.width);
    picture.height = int(h.height < 0 ? -h.height : h.height);
    picture.bitCount = int(h.bitCount);

    std::uint64_t tableEntries = h.coloursUsed;
    if (tableEntries == 0 && IsPaletteBitCount(h.bitCount)) tableEntries = std::uint64_t(1) << h.bitCount;
    if (h.size == kCoreHeaderSize && !IsPaletteBitCount(h.bitCount)) tableEntries = 0;
    const std::uint64_t beforePixels = h.size + h.maskBytes + tableEntries * std::uint64_t(h.paletteEntryBytes);
    const bool tablesCutShort = h.masksCutShort || beforePixels > size;

    bool decodable = true;
    if (IsPaletteBitCount(h.bitCount) && h.compression == kRgb) {
        picture.layout = PixelLayout::kPalette;
        picture.palette = dib + h.size + h.maskBytes;
        picture.paletteEntryBytes = h.paletteEntryBytes;
        const std::uint64_t usable = std::uint64_t(1) << h.bitCount;
        picture.paletteSize = int(tableEntries < usable ? tableEntries : usable);
    } else if (h.bitCount == 24 && h.compression == kRgb) {
        picture.layout = PixelLayout::kBgr24;
    } else if (h.bitCount == 32 && h.compression == kRgb) {
        picture.layout = PixelLayout::kBgrx32;
    } else if (h.bitCount == 16 && h.compression == kRgb) {
        picture.layout = PixelLayout::kMasks;
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F, h.masks[3] = 0;
    } else if ((h.bitCount == 16 || h.bitCount == 32) &&
               (h.compression == kBitfields || h.compression == kAlphaBitfields)) {
        picture.layout = PixelLayout::kMasks;
        if (h.bitCount == 16) h.masks[3] &= 0xFFFF;
    } else if (h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 || h.bitCount == 24 ||
               h.bitCount == 32) {
        decodable = false;  // compressed (RLE, JPEG, PNG) or masks on a layout that has none
    } else {
        return std::nullopt;
    }
    if (picture.layout == PixelLayout::kMasks) {
        const bool standard = h.bitCount == 32 && h.masks[0] == 0x00FF0000 && h.masks[1] == 0x0000FF00 &&
                              h.masks[2] == 0x000000FF;
        if (standard && h.masks[3] == 0) picture.layout = PixelLayout::kBgrx32;
        else if (standard && h.masks[3] == 0xFF000000) picture.layout = PixelLayout::kBgra32;
        picture.red = MaskOf(h.masks[0]);
        picture.green = MaskOf(h.masks[1]);
        picture.blue = MaskOf(h.masks[2]);
        picture.alpha = MaskOf(h.masks[3]);
    }

    if (tablesCutShort) {
        // A bitmap cut short in its masks or colour table: none of its colours can be known.
        picture.palette = nullptr;
        picture.paletteSize = 0;
        return picture;
    }

    const std::uint64_t stride = (std::uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
    const std::uint64_t available = size - beforePixels;
    // A bitmap, but no pixels to read; rows cut short are not made up either.
    if (available == 0 || !decodable || stride * std::uint64_t(picture.height) > available) return picture;

    const std::uint8_t* pixels = dib + beforePixels;
    if (h.height < 0) {
        picture.top = pixels;
        picture.stride = std::ptrdiff_t(stride);
    } else {
        picture.top = pixels + stride * std::uint64_t(picture.height - 1);
        picture.stride = -std::ptrdiff_t(stride);
    }
    return picture;
}
