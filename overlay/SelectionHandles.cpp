/*
 * Sizes the selection's handles and frame to the DPI of the monitor beneath them, and maps each
 * grip to a pointer shape. Positions are worked out in double so midpoints keep their half pixel;
 * each edge is then clamped to the 32-bit range and truncated.
 */
#include "overlay/SelectionHandles.h"

#include <cstdint>
#include <limits>

#include "geometry/DisplayScale.h"

namespace {

// A square around an edge near the 32-bit limits reaches past them; converting such a value is
// undefined, so it stops at the limit.
std::int32_t TruncateTowardZero(double value) {
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // Clamping before the cast keeps the conversion defined; the cast then truncates toward zero,
    // so -3.5 becomes -3 and 3.5 becomes 3.
    return static_cast<std::int32_t>(value < low ? low : value > high ? high : value);
}

Point PixelAt(double x, double y) { return {TruncateTowardZero(x), TruncateTowardZero(y)}; }

Rect SquareAround(double cx, double cy, const Monitors& monitors) {
    const double half = ScaleToDpi(2, MonitorAt(monitors, PixelAt(cx, cy)).dpi);
    // With half 2 around the midpoint 10.5 of edges 10 and 11, the square runs from 8 to 12 after
    // truncation.
    return {TruncateTowardZero(cx - half), TruncateTowardZero(cy - half), TruncateTowardZero(cx + half),
            TruncateTowardZero(cy + half)};
}

}  // namespace

void LayoutHandles(const Rect& r, HandleRects& handles, const Monitors& monitors) {
    const double left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    const double midX = (left + right) / 2;
    const double midY = (top + bottom) / 2;
    // The indices follow the HandleRects order, which kHandleGrips mirrors, so a hit on square i
    // means grip kHandleGrips[i].
    handles[0] = SquareAround(left, top, monitors);
    handles[1] = SquareAround(midX, top, monitors);
    handles[2] = SquareAround(right, top, monitors);
    handles[3] = SquareAround(left, midY, monitors);
    handles[4] = SquareAround(right, midY, monitors);
    handles[5] = SquareAround(left, bottom, monitors);
    handles[6] = SquareAround(midX, bottom, monitors);
    handles[7] = SquareAround(right, bottom, monitors);
}

std::int32_t SelectionFrameWidth(const Rect& r, const Monitors& monitors) {
    // The centre is summed in double, so left + right cannot wrap near the 32-bit limits.
    const double midX = (static_cast<double>(r.left) + r.right) / 2;
    const double midY = (static_cast<double>(r.top) + r.bottom) / 2;
    return ScaleToDpi(1, MonitorAt(monitors, PixelAt(midX, midY)).dpi);
}

PointerShape GripPointerShape(Grip grip) {
    switch (grip) {
        case Grip::TopLeft: case Grip::BottomRight: return PointerShape::SizeNWSE;
        case Grip::Top: case Grip::Bottom: return PointerShape::SizeNS;
        case Grip::TopRight: case Grip::BottomLeft: return PointerShape::SizeNESW;
        case Grip::Left: case Grip::Right: return PointerShape::SizeWE;
        case Grip::Interior: return PointerShape::SizeAll;
        // None, and any value outside the enumeration, gets the overlay's own arrow.
        case Grip::None: break;
    }
    return PointerShape::OverlayArrow;
}
