#include "capture/BmpFromDib.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kMasksSize = 12;
constexpr std::size_t kShortestDib = 16;        // header size, width, height, planes, bit count
constexpr std::uint32_t kBitfields = 3;         // BI_BITFIELDS
constexpr std::uint32_t kAlphaBitfields = 6;    // BI_ALPHABITFIELDS

std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

void AppendU32(ImageBytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(value >> shift));
}

void AppendBytes(ImageBytes& out, const std::uint8_t* bytes, std::size_t count) {
    out.insert(out.end(), bytes, bytes + count);
}

void AppendZeros(ImageBytes& out, std::size_t count) { out.insert(out.end(), count, 0); }

// The layout almost every 32-bit screen bitmap arrives in: 40-byte header, BI_BITFIELDS,
// masks for red, green and blue in the usual places, no colour table.
bool IsStandard32BitBitfields(const std::uint8_t* dib, std::size_t size) {
    return size >= kInfoHeaderSize + kMasksSize && ReadU32(dib) == kInfoHeaderSize && ReadU16(dib + 14) == 32 &&
           ReadU32(dib + 16) == kBitfields && ReadU32(dib + 32) == 0 && ReadU32(dib + 40) == 0x00FF0000 &&
           ReadU32(dib + 44) == 0x0000FF00 && ReadU32(dib + 48) == 0x000000FF;
}

// 40-byte header plus three masks taken as header, the masks dropped and the compression
// cleared: an uncompressed 32-bit file of the same pixels. Also the result for a DIB of 16 to 52
// bytes that carries no pixels.
ImageBytes BmpDroppingMasks(const std::uint8_t* dib, std::size_t size) {
    const std::size_t header = kInfoHeaderSize + kMasksSize;
    const std::size_t pixels = size > header ? size - header : 0;
    ImageBytes out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + pixels);
    out.push_back('B');
    out.push_back('M');
    AppendU32(out, std::uint32_t(size + 2));
    AppendU32(out, 0);
    AppendU32(out, kFileHeaderSize + kInfoHeaderSize);
    AppendBytes(out, dib, kShortestDib);
    AppendU32(out, 0);
    AppendU32(out, std::uint32_t(size) - std::uint32_t(header));
    AppendZeros(out, 16);
    AppendBytes(out, dib + header, pixels);
    return out;
}

// Bytes in front of the pixels (header, masks, colour table), or 0 when the header is not
// one we know how to lay out.
std::uint64_t BytesBeforePixels(const std::uint8_t* dib) {
    const std::uint32_t headerSize = ReadU32(dib);
    if (headerSize == kCoreHeaderSize) {
        const unsigned bitCount = ReadU16(dib + 10);
        const std::uint64_t colours = bitCount >= 1 && bitCount <= 8 ? std::uint64_t(1) << bitCount : 0;
        return kCoreHeaderSize + colours * 3;
    }
    if (headerSize < kInfoHeaderSize) return 0;
    const unsigned bitCount = ReadU16(dib + 14);
    const std::uint32_t compression = ReadU32(dib + 16);
    const std::uint32_t coloursUsed = ReadU32(dib + 32);
    std::uint64_t masks = 0;
    if (headerSize == kInfoHeaderSize && compression == kBitfields) masks = 12;
    if (headerSize == kInfoHeaderSize && compression == kAlphaBitfields) masks = 16;
    std::uint64_t colours = coloursUsed;
    if (colours == 0 && bitCount >= 1 && bitCount <= 8) colours = std::uint64_t(1) << bitCount;
    return headerSize + masks + colours * 4;
}

// Bytes the pixel rows of an uncompressed layout take; 0 where the header does not fix them
// (compressed data, no width or height). Saturates instead of overflowing.
std::uint64_t PixelBytesNeeded(const std::uint8_t* dib) {
    std::int64_t width, height;
    unsigned bitCount;
    if (ReadU32(dib) == kCoreHeaderSize) {
        width = ReadU16(dib + 4);
        height = ReadU16(dib + 6);
        bitCount = ReadU16(dib + 10);
    } else {
        const std::uint32_t compression = ReadU32(dib + 16);
        if (compression != 0 && compression != kBitfields && compression != kAlphaBitfields) return 0;
        width = std::int32_t(ReadU32(dib + 4));
        height = std::int32_t(ReadU32(dib + 8));
        bitCount = ReadU16(dib + 14);
    }
    if (width <= 0 || height == 0) return 0;
    const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
    const std::uint64_t stride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
    if (stride > UINT64_MAX / rows) return UINT64_MAX;
    return stride * rows;
}

}  // namespace

ImageBytes BmpFromPackedDib(const std::uint8_t* dib, std::size_t size) {
    // The file header counts the size in 32 bits.
    if (dib == nullptr || size < kShortestDib || size > 0xFFFFFFFFu - kFileHeaderSize) return {};
    // The fields of a header are read only when the data holds all of it.
    const std::uint32_t headerSize = ReadU32(dib);
    const bool headerHeld = headerSize == kCoreHeaderSize || (headerSize >= kInfoHeaderSize && headerSize <= size);
    const std::uint64_t beforePixels = headerHeld ? BytesBeforePixels(dib) : 0;
    const bool layoutKnown = beforePixels != 0 && beforePixels <= size;
    // A short DIB with no pixel data at all keeps the header-only file, which the encoder then
    // refuses; a tiny picture that does carry its pixels is read like any other.
    if (size <= kInfoHeaderSize + kMasksSize && (!layoutKnown || beforePixels == size))
        return BmpDroppingMasks(dib, size);
    if (!layoutKnown) return {};
    // Rows the data does not hold would be read past its end by the decoder.
    if (size - beforePixels < PixelBytesNeeded(dib)) return {};
    if (IsStandard32BitBitfields(dib, size)) return BmpDroppingMasks(dib, size);

    ImageBytes out;
    out.reserve(kFileHeaderSize + size);
    out.push_back('B');
    out.push_back('M');
    AppendU32(out, std::uint32_t(kFileHeaderSize + size));
    AppendU32(out, 0);
    AppendU32(out, std::uint32_t(kFileHeaderSize + beforePixels));
    AppendBytes(out, dib, size);
    return out;
}
