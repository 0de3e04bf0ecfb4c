#pragma once
#include "picture/EncodeResult.h"
#include "picture/ImageBytes.h"
#include "picture/Picture.h"

// The formats the program saves in.
enum class ImageFormat { Jpeg, Png };

// Turns a decoded picture into the bytes of an image file.
class ImageEncoder {
public:
    virtual ~ImageEncoder() = default;
    // On kEncoded out holds the whole file; otherwise out is left as it was.
    virtual EncodeResult Encode(const Picture& picture, ImageFormat format, ImageBytes& out) = 0;
};
