#pragma once
#include <cstdint>

#include "picture/Picture.h"

// Row y (0 = top) as 4 bytes a pixel: B, G, R and alpha. The 32-bit B, G, R layouts give their
// own row (no copy; the fourth byte as stored); every other layout is converted into `scratch`,
// which holds 4 * width bytes, with alpha 255 where the layout has none. Colours of fewer than 8
// bits widen by repeating their top bits, so full intensity stays 255.
const std::uint8_t* BgraRow(const Picture& picture, int y, std::uint8_t* scratch);

// True when the picture has an alpha channel that says something: its layout declares one and
// its values are neither all opaque nor all zero (all zero is what programs write when they
// leave the channel unused). Such pictures are saved with alpha; every other one is opaque.
bool HasRealAlpha(const Picture& picture);
