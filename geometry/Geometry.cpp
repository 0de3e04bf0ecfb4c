/*
 * Orders a rectangle's edges and tests points against inclusive edges, so a rectangle with left ==
 * right still holds one column of pixels.
 */
#include "geometry/Geometry.h"

#include <utility>

void Normalize(Rect& rect) {
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

Rect Normalized(Rect rect) {
    Normalize(rect);
    return rect;
}

bool PointInRect(const Rect& rect, Point point) {
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y && point.y <= rect.bottom;
}
