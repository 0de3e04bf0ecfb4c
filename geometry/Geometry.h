#pragma once
#include <cstdint>

// Screen coordinates, as the system gives them: the primary monitor's top-left is (0, 0) and
// monitors left of or above it have negative coordinates. A selection's four edges are
// inclusive pixel positions.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An area by its top-left pixel and size: the virtual screen, one monitor, a control, the
// preview's picture.
struct Area {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

// Swaps left/right and top/bottom where they are out of order.
void Normalize(Rect& rect);
Rect Normalized(Rect rect);

// Tests the point against all four edges inclusively; a rectangle out of order holds no point.
bool PointInRect(const Rect& rect, Point point);
