#pragma once
#include <string>

#include "picture/ImageEncoder.h"

// GDI+'s built-in encoders, one GDI+ session per call, as the yardstick the program's own
// encoders are measured and tested against (the program itself no longer uses GDI+).
// Format codes: 1 BMP, 2 JPEG, 3 GIF, 4 TIFF, 5 PNG; no encoder parameters, so each encoder
// runs with its defaults. The picture is handed to GDI+ as 32-bit rows (with alpha when it
// has real alpha), in place when it is stored so.
class GdiplusEncoder : public ImageEncoder {
public:
    EncodeResult Encode(const Picture& picture, int formatCode, ImageBytes& out) override;
    // GDI+ writing the file itself.
    bool SaveToFile(const Picture& picture, int formatCode, const std::u16string& path);
};
