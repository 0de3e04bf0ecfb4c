/*
 * Keeps a committed selection on the virtual screen by moving each edge that lies past the
 * screen's matching edge back onto it.
 */
#include "overlay/CommitClamp.h"

#include <cstdint>

Rect ClampToScreen(Rect r, Area screen) {
    // Computed in 64 bits so left + width cannot overflow; a screen at left -1920 that is 3840
    // wide ends at 1919.
    const std::int64_t right = std::int64_t{screen.left} + screen.width - 1;
    const std::int64_t bottom = std::int64_t{screen.top} + screen.height - 1;
    if (r.left < screen.left) r.left = screen.left;
    if (r.top < screen.top) r.top = screen.top;
    if (r.right > right) r.right = static_cast<std::int32_t>(right);
    if (r.bottom > bottom) r.bottom = static_cast<std::int32_t>(bottom);
    return r;
}

// Edges are inclusive, so left == right is one pixel wide and not empty.
bool IsEmpty(const Rect& r) { return r.left > r.right || r.top > r.bottom; }
