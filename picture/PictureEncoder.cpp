#include "picture/PictureEncoder.h"

#include "picture/JpegEncoder.h"
#include "picture/PngEncoder.h"

EncodeResult PictureEncoder::Encode(const Picture& picture, int formatCode, ImageBytes& out) {
    if (formatCode == kFormatPng) return EncodePng(picture, out);
    if (formatCode == kFormatJpeg) return EncodeJpeg(picture, out);
    return EncodeResult::kFailed;
}
