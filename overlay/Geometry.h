#pragma once
#include <cstdint>

// Overlay client coordinates, which equal screen coordinates because the overlay covers the
// primary screen from its origin. A selection's four edges are inclusive pixel positions.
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

struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Swaps left/right and top/bottom where they are out of order.
void Normalize(Rect& rect);
Rect Normalized(Rect rect);

// Normalizes rect in place, then tests the point against all four edges inclusively.
bool PointInRect(Rect& rect, Point point);
