/*
 * Reads a packed DIB into a Picture: a header, then optional colour masks, a colour table and the
 * pixel rows, all in one buffer. ReadHeader only collects fields. ReadPackedDib then rejects bad
 * sizes, picks a pixel layout from the bit count and compression, checks that the masks, the table
 * and every row lie inside the buffer, and points at the top row with a signed stride. Each
 * failure goes through Fault, so no pixel or palette pointer is left set.
 */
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
    // Shift is the lowest set bit, and the width runs up to the highest set bit: 0x03E0 gives
    // shift 5 and width 5, since 0x03E0 >> 5 is 0x1F.
    const int shift = std::countr_zero(mask);
    return {mask, shift, 32 - std::countl_zero(mask >> shift)};
}

bool IsPaletteBitCount(unsigned bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

bool IsKnownBitCount(unsigned bits) { return IsPaletteBitCount(bits) || bits == 16 || bits == 24 || bits == 32; }

// One run of bits, or none.
bool IsContiguous(std::uint32_t mask) {
    if (mask == 0) return true;
    const std::uint32_t run = mask >> std::countr_zero(mask);
    // A run of ones shifted down is 2^k - 1, which shares no bit with its successor. For example,
    // 0xF0 gives 0xF, and 0xF & 0x10 is 0; 0x50 gives 5, and 5 & 6 is 4. The value 0xFFFFFFFF
    // wraps to 0 and passes.
    return (run & (run + 1)) == 0;
}

// What the header says, before any pixel is looked at.
struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: top-down
    unsigned planes = 1;
    unsigned bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    std::uint64_t maskBytes = 0;            // masks stored after a 40-byte header
    bool masksCutShort = false;             // the data ends inside those masks
    int paletteEntryBytes = 4;
};

DibFault ReadHeader(const std::uint8_t* dib, std::size_t size, Header& h) {
    if (dib == nullptr || size < 4) return DibFault::kTooShort;
    h.size = ReadU32(dib);
    // Only the 12-byte core header and headers of 40 bytes or more are accepted; larger ones are
    // read through their first 40 bytes.
    if (h.size != kCoreHeaderSize && h.size < kInfoHeaderSize) return DibFault::kUnknownHeader;
    if (h.size > size) return DibFault::kTooShort;
    // Core header fields are unsigned 16-bit, so the width and height are never negative, and the
    // rows are always bottom-up; each colour table entry takes 3 bytes.
    if (h.size == kCoreHeaderSize) {
        h.width = ReadU16(dib + 4);
        h.height = ReadU16(dib + 6);
        h.planes = ReadU16(dib + 8);
        h.bitCount = ReadU16(dib + 10);
        h.paletteEntryBytes = 3;
        return DibFault::kNone;
    }
    // Read as signed 32-bit values, so a negative height, which means top-down rows, survives into
    // the 64-bit field.
    h.width = std::int32_t(ReadU32(dib + 4));
    h.height = std::int32_t(ReadU32(dib + 8));
    h.planes = ReadU16(dib + 12);
    h.bitCount = ReadU16(dib + 14);
    h.compression = ReadU32(dib + 16);
    h.coloursUsed = ReadU32(dib + 32);
    if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
        const unsigned count = h.compression == kBitfields ? 3 : 4;
        const std::uint8_t* at = dib + kInfoHeaderSize;
        if (h.size == kInfoHeaderSize) {
            h.maskBytes = count * 4;
            // After a 40-byte header the masks follow it and count as bytes before the colour
            // table. Data that ends inside them is only recorded here; ReadPackedDib reports it
            // after it has judged the layout.
            h.masksCutShort = size < kInfoHeaderSize + h.maskBytes;
            if (h.masksCutShort) return DibFault::kNone;
        } else if (h.size < kInfoHeaderSize + count * 4) {
            return DibFault::kUnknownHeader;  // a larger header too small for the masks it declares
        }
        // Either way the masks start at offset 40: after a 40-byte header, or inside a larger one,
        // where maskBytes stays 0.
        for (unsigned i = 0; i < count; ++i) h.masks[i] = ReadU32(at + 4 * i);
        // V3 headers and later carry an alpha mask even for BI_BITFIELDS.
        if (count == 3 && h.size >= kInfoHeaderSize + 16) h.masks[3] = ReadU32(at + 12);
    }
    return DibFault::kNone;
}

// Each colour one run of bits inside the pixel, and no two channels sharing a bit.
bool MasksSound(const std::uint32_t (&masks)[4], unsigned bitCount) {
    // bitCount is 16 or 32 here; 32 is handled apart because shifting a 32-bit 1 by 32 places is
    // undefined.
    const std::uint32_t inPixel = bitCount == 32 ? 0xFFFFFFFFu : (std::uint32_t(1) << bitCount) - 1;
    std::uint32_t taken = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t mask = masks[i];
        // The alpha mask, index 3, may be zero; the red, green and blue masks may not.
        if ((i < 3 && mask == 0) || !IsContiguous(mask) || (mask & ~inPixel) || (mask & taken)) return false;
        taken |= mask;
    }
    return true;
}

// No pixels and no colours: nothing of a faulty bitmap is read.
DibReading Fault(Picture picture, DibFault fault) {
    // The width, height and bit count already filled in are kept for the caller's report.
    picture.top = nullptr;
    picture.stride = 0;
    picture.palette = nullptr;
    picture.paletteSize = 0;
    return {picture, fault};
}

}  // namespace

std::string_view DibFaultText(DibFault fault) {
    switch (fault) {
    case DibFault::kNone: return "readable";
    case DibFault::kTooShort: return "shorter than its header";
    case DibFault::kUnknownHeader: return "a header of no known size";
    case DibFault::kWidthNotPositive: return "a width of zero or less";
    case DibFault::kHeightZero: return "a height of zero";
    case DibFault::kHeightOutOfRange: return "a height out of range";
    case DibFault::kPlanesNotOne: return "planes other than one";
    case DibFault::kBitCountUnknown: return "an unknown bit count";
    case DibFault::kCompressed: return "compressed or coded pixels";
    case DibFault::kMasksBad: return "colour masks that overlap, have gaps or lie outside the pixel";
    case DibFault::kMasksCutShort: return "colour masks cut short";
    case DibFault::kColourTableCutShort: return "a colour table cut short";
    case DibFault::kPixelsCutShort: return "pixels cut short";
    }
    return "unknown";
}

DibReading ReadPackedDib(const std::uint8_t* dib, std::size_t size) {
    Header h;
    Picture picture;
    if (const DibFault fault = ReadHeader(dib, size, h); fault != DibFault::kNone) return Fault(picture, fault);
    if (h.width <= 0) return Fault(picture, DibFault::kWidthNotPositive);
    if (h.height == 0) return Fault(picture, DibFault::kHeightZero);
    // A height of -2^31 has a magnitude that does not fit the int height.
    if (h.height == INT32_MIN) return Fault(picture, DibFault::kHeightOutOfRange);
    picture.width = int(h.width);
    picture.height = int(h.height < 0 ? -h.height : h.height);
    picture.bitCount = int(h.bitCount);
    if (h.planes != 1) return Fault(picture, DibFault::kPlanesNotOne);

    std::uint64_t tableEntries = h.coloursUsed;
    // A colour count of 0 on a palette bit count means a full table of 2^bits entries. A core
    // header has no count field, and it has no table at 16, 24 or 32 bits.
    if (tableEntries == 0 && IsPaletteBitCount(h.bitCount)) tableEntries = std::uint64_t(1) << h.bitCount;
    if (h.size == kCoreHeaderSize && !IsPaletteBitCount(h.bitCount)) tableEntries = 0;
    // For an 8-bit picture with a 40-byte header and a count of 0, the pixels start after 40 + 256
    // × 4 = 1064 bytes; 64 bits keep a count near 2^32 from wrapping.
    const std::uint64_t beforePixels = h.size + h.maskBytes + tableEntries * std::uint64_t(h.paletteEntryBytes);

    if (IsPaletteBitCount(h.bitCount) && h.compression == kRgb) {
        picture.layout = PixelLayout::kPalette;
        picture.palette = dib + h.size + h.maskBytes;
        picture.paletteEntryBytes = h.paletteEntryBytes;
        const std::uint64_t usable = std::uint64_t(1) << h.bitCount;
        // The pixel offset skips every declared entry, but only 2^bits entries are usable: a 4-bit
        // picture that declares 20 colours skips 80 bytes and exposes 16.
        picture.paletteSize = int(tableEntries < usable ? tableEntries : usable);
    } else if (h.bitCount == 24 && h.compression == kRgb) {
        picture.layout = PixelLayout::kBgr24;
    } else if (h.bitCount == 32 && h.compression == kRgb) {
        picture.layout = PixelLayout::kBgrx32;
    } else if (h.bitCount == 16 && h.compression == kRgb) {
        picture.layout = PixelLayout::kMasks;
        // 16-bit BI_RGB pixels take fixed masks of 5 bits each for red, green and blue.
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F, h.masks[3] = 0;
    } else if ((h.bitCount == 16 || h.bitCount == 32) &&
               (h.compression == kBitfields || h.compression == kAlphaBitfields)) {
        picture.layout = PixelLayout::kMasks;
        // A V4 or V5 header's alpha mask left over on 16 bits means no alpha.
        if (h.bitCount == 16) h.masks[3] &= 0xFFFF;
    } else if (IsKnownBitCount(h.bitCount) || h.compression != kRgb) {
        // Compressed (RLE, JPEG and PNG, whose bit count may be 0), or masks on a layout that has none.
        return Fault(picture, DibFault::kCompressed);
    } else {
        // Only an unknown bit count with BI_RGB reaches here; a known bit count with any other
        // compression was refused just above.
        return Fault(picture, DibFault::kBitCountUnknown);
    }

    // Cut short in its masks or colour table: none of its colours can be known.
    if (h.masksCutShort) return Fault(picture, DibFault::kMasksCutShort);
    // The masks and the colour table must end inside the data before the pixel offset is used.
    if (beforePixels > size) return Fault(picture, DibFault::kColourTableCutShort);

    if (picture.layout == PixelLayout::kMasks) {
        if (!MasksSound(h.masks, h.bitCount)) return Fault(picture, DibFault::kMasksBad);
        // Standard 8-8-8 masks on 32 bits become fixed layouts: with no alpha mask, kBgrx32; with
        // an alpha of 0xFF000000, kBgra32; any other alpha keeps kMasks.
        const bool standard = h.bitCount == 32 && h.masks[0] == 0x00FF0000 && h.masks[1] == 0x0000FF00 &&
                              h.masks[2] == 0x000000FF;
        if (standard && h.masks[3] == 0) picture.layout = PixelLayout::kBgrx32;
        else if (standard && h.masks[3] == 0xFF000000) picture.layout = PixelLayout::kBgra32;
        picture.red = MaskOf(h.masks[0]);
        picture.green = MaskOf(h.masks[1]);
        picture.blue = MaskOf(h.masks[2]);
        picture.alpha = MaskOf(h.masks[3]);
    }

    // Width below 2^31 and at most 32 bits: a stride below 2^34, times a height below 2^31, fits.
    const std::uint64_t stride = (std::uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
    const std::uint64_t available = size - beforePixels;
    // Rows are padded to 4 bytes: a width of 3 at 24 bits gives (72 + 31) / 32 × 4 = 12 bytes a
    // row. The subtraction above cannot wrap, because beforePixels was already checked against
    // size.
    if (stride * std::uint64_t(picture.height) > available) return Fault(picture, DibFault::kPixelsCutShort);

    const std::uint8_t* pixels = dib + beforePixels;
    // Bottom-up data stores the bottom row first, so top points at the last stored row and the
    // negative stride walks back: height 2 and stride 12 give top at pixels + 12 and stride -12.
    if (h.height < 0) {
        picture.top = pixels;
        picture.stride = std::ptrdiff_t(stride);
    } else {
        picture.top = pixels + stride * std::uint64_t(picture.height - 1);
        picture.stride = -std::ptrdiff_t(stride);
    }
    return {picture, DibFault::kNone};
}
