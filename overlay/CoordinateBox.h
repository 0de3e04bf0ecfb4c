#pragma once
#include "overlay/Geometry.h"

#include <array>
#include <string>

// The box of six text lines that follows the pointer while the left button is held.
constexpr int kCoordinateBoxLineHeight = 12;

// Text origin: above and right of the pointer, flipped left near the right screen edge and
// below the pointer near the top edge.
Point CoordinateBoxOrigin(Point mouse, std::int32_t screenWidth);

// Top-left corner, size and pointer position; the size and pointer lines lose their closing
// bracket from 1000 on, as the box was laid out for at most three digits.
std::array<std::u16string, 6> CoordinateBoxLines(const Rect& selection, Point mouse);

// The one-pixel frame around the text, in FrameRect's convention (right and bottom excluded).
Rect CoordinateBoxFrame(Point origin);
