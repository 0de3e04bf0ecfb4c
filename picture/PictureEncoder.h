#pragma once
#include "picture/ImageEncoder.h"

// The program's encoder: PNG and JPEG written by PngEncoder and JpegEncoder.
class PictureEncoder : public ImageEncoder {
public:
    EncodeResult Encode(const Picture& picture, ImageFormat format, ImageBytes& out) override;
};
