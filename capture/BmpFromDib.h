#pragma once
#include <cstddef>
#include <cstdint>

#include "capture/ImageBytes.h"

// Turns a packed DIB (the clipboard's CF_DIB data: info header, optional colour masks,
// optional colour table, pixels) into the bytes of a BMP file.
//
// The common 32-bit clipboard layout - a 40-byte header with BI_BITFIELDS and the standard
// masks 00FF0000/0000FF00/000000FF - becomes an uncompressed 32-bit file without the masks
// (so alpha is ignored and the picture stays opaque). Every other layout keeps its header,
// masks and colour table and only gains a file header that points at its pixels.
//
// Returns empty bytes for fewer than 16 bytes and for data too short for the header, masks
// or colour table it declares. Data of 16 to 52 bytes that
// carries no pixels gives a 54-byte header alone; pixel rows the header declares must all be there.
ImageBytes BmpFromPackedDib(const std::uint8_t* dib, std::size_t size);
