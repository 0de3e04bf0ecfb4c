#include "overlay/SelectionHandles.h"

#include <cstdint>

namespace {

std::int32_t TruncateTowardZero(double value) { return static_cast<std::int32_t>(value); }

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
