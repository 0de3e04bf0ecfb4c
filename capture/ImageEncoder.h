#pragma once
#include "capture/ImageBytes.h"

// Image format codes of the encoder.
enum ImageFormatCode : int {
    kFormatBmp = 1,
    kFormatJpeg = 2,
    kFormatGif = 3,
    kFormatTiff = 4,
    kFormatPng = 5,
};

// Converts one image file in memory into another format.
class ImageEncoder {
public:
    virtual ~ImageEncoder() = default;
    // On success out holds the encoded file; on failure out is left as it was.
    virtual bool Encode(const ImageBytes& source, int formatCode, ImageBytes& out) = 0;
};
