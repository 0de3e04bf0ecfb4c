#pragma once
#include <cstdint>
#include <vector>

#include "picture/Picture.h"

// The preview's own copy of a picture, small enough to keep: the picture stays in the
// clipboard's block only while a cycle reads it.
struct Thumbnail {
    int pictureWidth = 0;   // the picture's own size, which the preview places
    int pictureHeight = 0;
    int width = 0;          // the pixels kept
    int height = 0;
    std::vector<std::uint32_t> pixels;  // B, G, R, 0 bytes, top row first

    bool empty() const { return pixels.empty(); }
};

// The picture whole when it fits in maxWidth x maxHeight, else reduced to fit with its
// proportions, each kept pixel the mean of the area it covers, made on `threads` threads (0:
// every core). A picture without pixels (or of no width or height), or too large for the memory
// left, gives an empty thumbnail, which still gives the picture's size.
Thumbnail MakeThumbnail(const Picture& picture, int maxWidth, int maxHeight, int threads = 0);
