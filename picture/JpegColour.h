#pragma once
#include <cstdint>

#include "picture/Simd.h"

// JFIF colour conversion and chroma subsampling, in libjpeg's fixed-point arithmetic so the
// colours match GDI+'s files.

// One row of B, G, R, x pixels to Y, Cb and Cr rows of paddedWidth samples; the samples past
// `width` repeat the last pixel.
void ConvertRowToYCbCr(const std::uint8_t* bgra, int width, int paddedWidth, std::uint8_t* y, std::uint8_t* cb,
                       std::uint8_t* cr, Simd simd = FastestSimd());

// Sixteen rows of paddedWidth samples to eight rows of paddedWidth / 2: each output sample is
// the mean of a 2 x 2 square, rounded alternately down and up along the row.
void Subsample2x2(const std::uint8_t* rows, int paddedWidth, std::uint8_t* out, Simd simd = FastestSimd());
