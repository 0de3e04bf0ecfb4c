#pragma once
#include <atomic>
#include <vector>

#include "picture/ByteSink.h"
#include "picture/EncodeResult.h"
#include "picture/ImageBytes.h"
#include "picture/Picture.h"

// Encodes a picture as a PNG file: 8-bit RGB, or RGBA when HasRealAlpha (PictureRows.h).
// Rows stay unfiltered unless the Sub filter looks cheaper (gradients); ScreenDeflate
// compresses them. A photo's rows are filtered as Paeth or Sub and coded as literals alone. Large pictures are compressed in bands of rows on `threads` threads (0: every
// core); the file is the same for any number of threads. `permille`, when given, follows how far
// the encode has come (ParallelBands.h).
// The file goes to `out` as it is made, a chunk of compressed rows at a time; on any outcome but
// kEncoded, what `out` got is no file.
EncodeResult EncodePng(const Picture& picture, ByteSink& out, int threads = 0, std::atomic<int>* permille = nullptr);
// The whole file in memory; on any outcome but kEncoded, `out` is left as it was.
EncodeResult EncodePng(const Picture& picture, ImageBytes& out, int threads = 0, std::atomic<int>* permille = nullptr);

// Rows in one band of a picture of this width (the last band may have fewer).
int PngBandRows(int width, bool alpha);

// How the encoder takes each row of a picture: the row's PNG filter (0 None, 1 Sub, 4 Paeth) and
// whether it is coded as a photo's, as literals alone. What the tests check the choice by.
struct PngRowPath {
    int filter = 0;
    bool photo = false;
    bool operator==(const PngRowPath&) const = default;
};
std::vector<PngRowPath> PngRowPaths(const Picture& picture);
