/*
 * Passes an encode to the PNG encoder for ImageFormat::Png and to the JPEG encoder for any other
 * format, either into memory or into a sink, on every core. It resets the shared progress to 0
 * before the encode starts.
 */
#include "picture/PictureEncoder.h"

#include "picture/JpegEncoder.h"
#include "picture/PngEncoder.h"

namespace {

// Runs one encode with its progress followed from 0 to 1000.
template <class Out>
EncodeResult Run(const Picture& picture, ImageFormat format, Out& out, std::atomic<int>& permille) {
    permille.store(0, std::memory_order_relaxed);
    const EncodeResult result = format == ImageFormat::Png ? EncodePng(picture, out, 0, &permille)
                                                           : EncodeJpeg(picture, out, 0, &permille);
    // Set to complete on every outcome, failure included.
    permille.store(1000, std::memory_order_relaxed);
    return result;
}

}  // namespace

EncodeResult PictureEncoder::Encode(const Picture& picture, ImageFormat format, ImageBytes& out) {
    return Run(picture, format, out, permille_);
}

EncodeResult PictureEncoder::EncodeTo(const Picture& picture, ImageFormat format, ByteSink& out) {
    return Run(picture, format, out, permille_);
}
