/*
 * Checks that a file's bytes are an uncompressed 24-bit bottom-up BMP with a 40-byte info header,
 * no palette, and all its pixel rows inside the file. It returns where the header and pixels start
 * and the picture's size. PanelPictureDpi picks which drawn size of the panel picture serves a
 * display DPI.
 */
#include "overlay/PanelPicture.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Bounding both sides keeps stride * height below about 805 million, so the size check cannot
// overflow.
constexpr std::int32_t kLargestSide = 1 << 14;

// The fields are read little-endian, as BMP stores them.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

}  // namespace

std::optional<PanelPictureLayout> ParsePanelPicture(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeaderSize + kInfoHeaderSize) return std::nullopt;
    if (file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const std::uint32_t pixelOffset = U32(file, 10);
    const std::uint32_t infoSize = U32(file, 14);
    const auto width = static_cast<std::int32_t>(U32(file, 18));
    const auto height = static_cast<std::int32_t>(U32(file, 22));
    const std::uint32_t planes = U16(file, 26);
    const std::uint32_t bitCount = U16(file, 28);
    const std::uint32_t compression = U32(file, 30);
    const std::uint32_t paletteSize = U32(file, 46);

    if (infoSize != kInfoHeaderSize || planes != 1 || bitCount != 24 || compression != 0 ||
        paletteSize != 0) {
        return std::nullopt;
    }
    // A negative height, which marks a top-down BMP, is refused here along with empty and
    // oversized pictures.
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return std::nullopt;
    // Rows are padded to four bytes: a width of 5 needs 15 bytes and gets a stride of 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    // The offset is checked against the file size first, so the subtraction that follows cannot
    // wrap.
    if (pixelOffset < kFileHeaderSize + kInfoHeaderSize || pixelOffset > file.size() ||
        file.size() - pixelOffset < stride * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    return PanelPictureLayout{kFileHeaderSize, pixelOffset, width, height};
}

int PanelPictureDpi(int dpi) {
    // The smallest drawn size at or above the DPI is used, so 120 takes 144; anything past 192
    // takes 192.
    for (int drawnFor : {96, 144, 192}) {
        if (dpi <= drawnFor) return drawnFor;
    }
    return 192;
}
