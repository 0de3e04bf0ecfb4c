#pragma once
#include "picture/ByteSink.h"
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
    // The same file handed to `out` piece by piece as it is made, so that it can be written
    // while the rest is encoded; on any outcome but kEncoded, what `out` got is no file. By
    // default, in one piece at the end.
    virtual EncodeResult EncodeTo(const Picture& picture, ImageFormat format, ByteSink& out) {
        ImageBytes file;
        const EncodeResult result = Encode(picture, format, file);
        if (result != EncodeResult::kEncoded) return result;
        return out.Append(file.data(), file.size()) ? result : EncodeResult::kWriteFailed;
    }
};
