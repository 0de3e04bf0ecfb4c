#pragma once
#include <atomic>

#include "picture/ImageEncoder.h"

// The program's encoder: PNG and JPEG written by PngEncoder and JpegEncoder.
class PictureEncoder : public ImageEncoder {
public:
    EncodeResult Encode(const Picture& picture, ImageFormat format, ImageBytes& out) override;
    EncodeResult EncodeTo(const Picture& picture, ImageFormat format, ByteSink& out) override;
    // How far the running (or last) encode has come, in thousandths; read from any thread.
    int Permille() const { return permille_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> permille_{0};
};
