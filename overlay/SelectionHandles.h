#pragma once
#include "overlay/Geometry.h"
#include "overlay/PointerShape.h"

#include <array>

// Handle i (0-7) is grip i + 1: the four corners and four edge midpoints of the selection.
// Grip 9 is the interior, grip 0 nothing.
using HandleRects = std::array<Rect, 8>;

constexpr int kGripNone = 0;
constexpr int kGripInterior = 9;

// Lays out the eight handle squares around a normalized selection: each is centre ± 2 with the
// edge midpoints taken as real numbers and every edge truncated toward zero.
void LayoutHandles(const Rect& normalized, HandleRects& handles);

// The pointer shown over a grip (1-9).
PointerShape GripPointerShape(int grip);
