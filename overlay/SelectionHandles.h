#pragma once
#include "geometry/Geometry.h"
#include "overlay/PointerShape.h"
#include "overlay/ScreenLayout.h"

#include <array>

// What a press on the selection takes hold of: one of the eight handles (the four corners and the
// four edge midpoints), the interior, or nothing.
enum class Grip { None, TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight, Interior };

// The eight handle squares, row by row: top-left, top, top-right, left, right, bottom-left,
// bottom, bottom-right.
using HandleRects = std::array<Rect, 8>;

// The grip of each square of HandleRects, in the same order.
inline constexpr std::array<Grip, 8> kHandleGrips{Grip::TopLeft,    Grip::Top,    Grip::TopRight,
                                                  Grip::Left,       Grip::Right,  Grip::BottomLeft,
                                                  Grip::Bottom,     Grip::BottomRight};

// Lays out the eight handle squares around a normalized selection: each is centre ± 2 with the
// edge midpoints taken as real numbers and every edge truncated toward zero. The 2 is at 96 DPI
// and grows with the DPI of the monitor under the handle's centre (no monitors: 96 DPI).
void LayoutHandles(const Rect& normalized, HandleRects& handles, const Monitors& monitors = {});

// Width of the selection's frame: one pixel at 96 DPI, scaled for the monitor under the
// selection's centre.
std::int32_t SelectionFrameWidth(const Rect& normalized, const Monitors& monitors);

// The pointer shown over a grip.
PointerShape GripPointerShape(Grip grip);
