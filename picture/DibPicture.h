#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/Picture.h"

// Reads a packed DIB (the clipboard's CF_DIB data) in place: no byte is copied.
//
// Headers: the 12-byte core header, and info headers of 40 bytes or more (V4, V5), whose
// width must be positive and whose height is negative for rows stored top-down.
// Layouts: 1, 2, 4 and 8 bits with a colour table; 16 bits (5-5-5, or masks); 24 bits; 32 bits
// (BI_RGB, or masks). Masks follow a 40-byte header for BI_BITFIELDS (three) and
// BI_ALPHABITFIELDS (four), or sit inside a larger header. A 32-bit picture has alpha only when
// an alpha mask is declared; BI_RGB's fourth byte is ignored, as screen bitmaps leave it zero.
//
// Result:
//  - no value: not a bitmap: shorter than its header, or a header of no known shape;
//  - a picture without pixels (HasPixels() false): the header is sound but its masks or colour
//    table are cut short, nothing follows it, it holds fewer pixel bytes than the rows it
//    declares (no row is made up), or its pixels are compressed (RLE, JPEG, PNG); the save
//    cycle reports it as undecodable;
//  - a picture whose every declared row lies inside the data.
std::optional<Picture> ReadPackedDib(const std::uint8_t* dib, std::size_t size);
