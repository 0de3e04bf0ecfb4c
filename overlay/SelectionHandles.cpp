#include "overlay/SelectionHandles.h"

#include <cstdint>
#include <limits>

namespace {

// A square around an edge near the 32-bit limits reaches past them; converting such a value is
// undefined, so it stops at the limit.
std::int32_t TruncateTowardZero(double value) {
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < low ? low : value > high ? high : value);
}

Rect SquareAround(double cx, double cy) {
    return {TruncateTowardZero(cx - 2), TruncateTowardZero(cy - 2), TruncateTowardZero(cx + 2),
            TruncateTowardZero(cy + 2)};
}

}  // namespace

void LayoutHandles(const Rect& r, HandleRects& handles) {
    const double left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    const double midX = (left + right) / 2;
    const double midY = (top + bottom) / 2;
    handles[0] = SquareAround(left, top);
    handles[1] = SquareAround(midX, top);
    handles[2] = SquareAround(right, top);
    handles[3] = SquareAround(left, midY);
    handles[4] = SquareAround(right, midY);
    handles[5] = SquareAround(left, bottom);
    handles[6] = SquareAround(midX, bottom);
    handles[7] = SquareAround(right, bottom);
}

PointerShape GripPointerShape(int grip) {
    switch (grip) {
        case 1: case 8: return PointerShape::SizeNWSE;
        case 2: case 7: return PointerShape::SizeNS;
        case 3: case 6: return PointerShape::SizeNESW;
        case 4: case 5: return PointerShape::SizeWE;
        case kGripInterior: return PointerShape::SizeAll;
        default: return PointerShape::OverlayArrow;
    }
}
