#pragma once
#include <atomic>

#include "picture/ByteSink.h"
#include "picture/EncodeResult.h"
#include "picture/ImageBytes.h"
#include "picture/Picture.h"

// Encodes a picture as a baseline JFIF file with the settings GDI+ uses by default, so a saved
// JPEG looks the same as before: its quantisation tables (libjpeg's quality 75, measured from
// GDI+'s own files), 4:2:0 chroma subsampling and the standard Huffman tables. Alpha is
// dropped. Pictures wider or taller than kLargestJpegSide give kTooLarge.
// Large pictures are coded in bands of MCU rows on `threads` threads (0: every core), joined by
// restart markers; the file is the same for any number of threads. `permille`, when given,
// follows how far the encode has come (ParallelBands.h).
// The file goes to `out` as it is made, a band at a time; on any outcome but kEncoded, what `out`
// got is no file.
EncodeResult EncodeJpeg(const Picture& picture, ByteSink& out, int threads = 0, std::atomic<int>* permille = nullptr);
// The whole file in memory; on any outcome but kEncoded, `out` is left as it was.
EncodeResult EncodeJpeg(const Picture& picture, ImageBytes& out, int threads = 0, std::atomic<int>* permille = nullptr);

// The format holds 65535 pixels a side, but libjpeg, and so most viewers, refuse a file of more
// than 65500: no file is better than one that no reader opens.
constexpr int kLargestJpegSide = 65500;

// Rows of 16 x 16 MCUs in one band of a picture of this width (the last band may have fewer).
int JpegBandMcuRows(int width);
