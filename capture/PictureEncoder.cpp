/*
 * Picks the PNG or JPEG encoder by format code; every other code, BMP, GIF and TIFF included,
 * fails.
 */
#include "capture/PictureEncoder.h"

#include "capture/JpegEncoder.h"
#include "capture/PngEncoder.h"

EncodeResult PictureEncoder::Encode(const Picture& picture, int formatCode, ImageBytes& out) {
    if (formatCode == kFormatPng) return EncodePng(picture, out);
    if (formatCode == kFormatJpeg) return EncodeJpeg(picture, out);
    return EncodeResult::kFailed;
}
