#include "capture/BmpFromDib.h"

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
// cleared: an uncompressed 32-bit file of the same pixels. Also the result for 16 to 52 bytes.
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

}  // namespace

ImageBytes BmpFromPackedDib(const std::uint8_t* dib, std::size_t size) {
    // The file header counts the size in 32 bits.
    if (dib == nullptr || size < kShortestDib || size > 0xFFFFFFFFu - kFileHeaderSize) return {};
    if (size <= kInfoHeaderSize + kMasksSize || IsStandard32BitBitfields(dib, size)) return BmpDroppingMasks(dib, size);

    const std::uint64_t beforePixels = BytesBeforePixels(dib);
    if (beforePixels == 0 || beforePixels > size) return {};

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
