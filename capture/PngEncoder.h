#pragma once
#include "capture/EncodeResult.h"
#include "capture/ImageBytes.h"
#include "capture/Picture.h"

// Encodes a picture as a PNG file: 8-bit RGB, or RGBA when HasRealAlpha (PictureRows.h).
// Each row takes the filter whose output has the smallest sum of magnitudes (as most PNG
// writers choose); zlib compresses the rows at a fast level tuned to screen content.
// On any outcome but kEncoded, `out` is left as it was.
EncodeResult EncodePng(const Picture& picture, ImageBytes& out);

// The same at zlib level 1-9 instead of the program's own; for the benchmarks' comparisons.
EncodeResult EncodePngAtLevel(const Picture& picture, int level, ImageBytes& out);
