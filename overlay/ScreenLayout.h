#pragma once
#include "geometry/Geometry.h"

#include <vector>

// One monitor: the part of the virtual screen it shows and its display scale.
struct Monitor {
    Area area;
    int dpi = 96;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

using Monitors = std::vector<Monitor>;

// The virtual screen (the box around every monitor) and the monitors on it, as the overlay
// sees them when it opens. Built explicitly, never from a bare width and height.
struct ScreenLayout {
    ScreenLayout(Area virtualScreen, Monitors monitors);
    // One monitor at the origin, which is then also the whole virtual screen.
    static ScreenLayout SingleMonitor(std::int32_t width, std::int32_t height, int dpi = 96);

    Area virtualScreen;
    Monitors monitors;
};

bool Contains(const Area& area, Point point);

// The monitor that shows the point; for a point no monitor shows (a gap of the virtual screen),
// the nearest one. An empty list gives a 96-DPI monitor with no area.
Monitor MonitorAt(const Monitors& monitors, Point point);
