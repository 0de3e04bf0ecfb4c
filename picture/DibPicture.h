#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "picture/Picture.h"

// Why a packed DIB gives no picture whose pixels can be read. Each is a bitmap the clipboard
// offered that cannot be saved: the save cycle says so once, as for any damaged picture.
enum class DibFault {
    kNone,
    kTooShort,             // the data ends before its header's size field, or inside the header it declares
    kUnknownHeader,        // a header size that is neither the 12-byte core header nor 40 bytes or more
    kWidthNotPositive,
    kHeightZero,
    kHeightOutOfRange,     // -2^31: a top-down height with no row count
    kPlanesNotOne,
    kBitCountUnknown,      // not 1, 2, 4, 8, 16, 24 or 32 (0 included)
    kCompressed,           // RLE, JPEG, PNG, or a coding the bit count does not have (masks on 24 bits)
    kMasksBad,             // a colour mask without bits, one with a gap, two that overlap, bits past the pixel
    kMasksCutShort,
    kColourTableCutShort,  // also a colour count whose table would be larger than any data
    kPixelsCutShort,       // fewer pixel bytes than its rows take, none at all included
};

// The fault in a few words, for a log.
std::string_view DibFaultText(DibFault fault);

// A packed DIB read: a picture with pixels when `fault` is kNone. Otherwise the picture has no
// pixels (HasPixels() false); its size is the header's once the header got that far, else 0 x 0.
struct DibReading {
    Picture picture;
    DibFault fault = DibFault::kNone;
};

// Reads a packed DIB (the clipboard's CF_DIB data) in place: no byte is copied, and none is read
// past `size`.
//
// Headers: the 12-byte core header, and info headers of 40 bytes or more (V4, V5), with one
// plane, whose width must be positive and whose height is negative for rows stored top-down.
// Layouts: 1, 2, 4 and 8 bits with a colour table; 16 bits (5-5-5, or masks); 24 bits; 32 bits
// (BI_RGB, or masks). Masks follow a 40-byte header for BI_BITFIELDS (three) and
// BI_ALPHABITFIELDS (four), or sit inside a larger header; each colour's mask is one run of bits
// inside the pixel, apart from the others'. A 32-bit picture has alpha only when an alpha mask is
// declared; BI_RGB's fourth byte is ignored, as screen bitmaps leave it zero. Every declared row
// must lie inside the data: none is made up.
DibReading ReadPackedDib(const std::uint8_t* dib, std::size_t size);
