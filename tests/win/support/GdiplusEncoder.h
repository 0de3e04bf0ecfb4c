#pragma once
#include <string>

#include "picture/ImageEncoder.h"

// GDI+'s built-in encoders, one GDI+ session per call, as the yardstick the program's own
// encoders are measured and tested against (the program itself no longer uses GDI+).
// No encoder parameters, so each encoder runs with its defaults. The picture is handed to GDI+ as 32-bit rows (with alpha when it
// has real alpha), in place when it is stored so.
class GdiplusEncoder : public ImageEncoder {
public:
    // Every format GDI+ has an encoder for, not only the program's.
    enum class Format { Bmp, Jpeg, Gif, Tiff, Png };

    EncodeResult Encode(const Picture& picture, ImageFormat format, ImageBytes& out) override;
    EncodeResult Encode(const Picture& picture, Format format, ImageBytes& out);
    // GDI+ writing the file itself.
    bool SaveToFile(const Picture& picture, ImageFormat format, const std::u16string& path);
};
