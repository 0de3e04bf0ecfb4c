#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Where the parts of the stored panel picture (a BMP file) lie. Only uncompressed 24-bit
// pictures without a palette are accepted; anything else, or a file too short for its own
// header and rows, is refused so that the decoder never reads past the bytes.
struct PanelPictureLayout {
    std::size_t infoHeaderOffset = 14;  // the 40-byte info header
    std::size_t pixelOffset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;            // positive: rows stored bottom-up
};

std::optional<PanelPictureLayout> ParsePanelPicture(std::span<const std::uint8_t> file);

// The panel picture is stored drawn for 96, 144 and 192 DPI: the one to use at a DPI is the
// smallest that is at least as large, or the largest above 192.
int PanelPictureDpi(int dpi);
