#pragma once
#include "geometry/Geometry.h"
#include "overlay/PointerShape.h"
#include "overlay/ScreenLayout.h"

#include <array>

// Handle i (0-7) is grip i + 1: the four corners and four edge midpoints of the selection.
// Grip 9 is the interior, grip 0 nothing.
using HandleRects = std::array<Rect, 8>;

constexpr int kGripNone = 0;
constexpr int kGripInterior = 9;

// Lays out the eight handle squares around a normalized selection: each is centre ± 2 with the
// edge midpoints taken as real numbers and every edge truncated toward zero. The 2 is at 96 DPI
// and grows with the DPI of the monitor under the handle's centre (no monitors: 96 DPI).
void LayoutHandles(const Rect& normalized, HandleRects& handles, const Monitors& monitors = {});

// Width of the selection's frame: one pixel at 96 DPI, scaled for the monitor under the
// selection's centre.
std::int32_t SelectionFrameWidth(const Rect& normalized, const Monitors& monitors);

// The pointer shown over a grip (1-9).
PointerShape GripPointerShape(int grip);
