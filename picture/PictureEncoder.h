#pragma once
#include "picture/ImageEncoder.h"

// The program's encoder: PNG and JPEG written by PngEncoder and JpegEncoder; every other
// format code fails.
class PictureEncoder : public ImageEncoder {
public:
    EncodeResult Encode(const Picture& picture, int formatCode, ImageBytes& out) override;
};
