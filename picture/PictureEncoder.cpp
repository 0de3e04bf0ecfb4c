#include "picture/PictureEncoder.h"

#include "picture/JpegEncoder.h"
#include "picture/PngEncoder.h"

EncodeResult PictureEncoder::Encode(const Picture& picture, ImageFormat format, ImageBytes& out) {
    permille_.store(0, std::memory_order_relaxed);
    const EncodeResult result =
        format == ImageFormat::Png ? EncodePng(picture, out, 0, &permille_) : EncodeJpeg(picture, out, 0, &permille_);
    permille_.store(1000, std::memory_order_relaxed);
    return result;
}
