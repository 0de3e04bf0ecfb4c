#pragma once
#include "geometry/Geometry.h"
#include "overlay/ScreenLayout.h"

#include <array>
#include <string>

// The box of six text lines that follows the pointer while the left button is held. Its sizes
// are at 96 DPI and grow with the DPI of the monitor under the pointer.
constexpr int kCoordinateBoxLineHeight = 12;
std::int32_t CoordinateBoxLineHeight(int dpi);

// Text origin: above and right of the pointer, flipped left near the right edge and below the
// pointer near the top edge of the monitor under the pointer, so the box stays on that monitor.
Point CoordinateBoxOrigin(Point mouse, const Monitor& monitor);

// Top-left corner, size and pointer position; the size and pointer lines lose their closing
// bracket from 1000 on, as the box was laid out for at most three digits.
std::array<std::u16string, 6> CoordinateBoxLines(const Rect& selection, Point mouse);

// The frame around the text, in FrameRect's convention (right and bottom excluded); one pixel
// wide at 96 DPI.
Rect CoordinateBoxFrame(Point origin, int dpi);
