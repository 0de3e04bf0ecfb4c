#pragma once
#include "capture/ImageEncoder.h"

// Encodes through GDI+'s built-in encoders, one GDI+ session per call, entirely in memory.
// Format codes: 1 BMP, 2 JPEG, 3 GIF, 4 TIFF, 5 PNG; no encoder parameters, so each
// encoder runs with its defaults. Succeeds only when GDI+ reports success and wrote bytes.
class GdiplusEncoder : public ImageEncoder {
public:
    bool Encode(const ImageBytes& source, int formatCode, ImageBytes& out) override;
};
