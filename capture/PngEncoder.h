#pragma once
#include "capture/EncodeResult.h"
#include "capture/ImageBytes.h"
#include "capture/Picture.h"

// Encodes a picture as a PNG file: 8-bit RGB, or RGBA when HasRealAlpha (PictureRows.h).
// Rows stay unfiltered unless the Sub filter looks cheaper (photos, gradients); ScreenDeflate
// compresses them. On any outcome but kEncoded, `out` is left as it was.
EncodeResult EncodePng(const Picture& picture, ImageBytes& out);
