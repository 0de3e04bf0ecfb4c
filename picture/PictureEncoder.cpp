#include "picture/PictureEncoder.h"

#include "picture/JpegEncoder.h"
#include "picture/PngEncoder.h"

EncodeResult PictureEncoder::Encode(const Picture& picture, ImageFormat format, ImageBytes& out) {
    return format == ImageFormat::Png ? EncodePng(picture, out) : EncodeJpeg(picture, out);
}
