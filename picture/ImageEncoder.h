#pragma once
#include "picture/EncodeResult.h"
#include "picture/ImageBytes.h"
#include "picture/Picture.h"

// Image format codes of the encoder.
enum ImageFormatCode : int {
    kFormatBmp = 1,
    kFormatJpeg = 2,
    kFormatGif = 3,
    kFormatTiff = 4,
    kFormatPng = 5,
};

// Turns a decoded picture into the bytes of an image file.
class ImageEncoder {
public:
    virtual ~ImageEncoder() = default;
    // On kEncoded out holds the whole file; otherwise out is left as it was.
    virtual EncodeResult Encode(const Picture& picture, int formatCode, ImageBytes& out) = 0;
};
