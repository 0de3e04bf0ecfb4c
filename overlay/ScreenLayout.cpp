/*
 * Finds the monitor that shows a point. Each monitor's squared distance to the point, which is
 * zero inside its area, is compared and the smallest is kept, so a point in a gap between monitors
 * gets the closest one.
 */
#include "overlay/ScreenLayout.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Distance along one axis from a value to the span [first, first + length).
std::int64_t Outside(std::int64_t value, std::int64_t first, std::int64_t length) {
    if (value < first) return first - value;
    // Measured to the last pixel, first + length - 1: with first 0 and length 100, value 105 is 6
    // away.
    if (value >= first + length) return value - (first + length - 1);
    return 0;
}

}  // namespace

ScreenLayout::ScreenLayout(Area screen, Monitors list) : virtualScreen(screen), monitors(std::move(list)) {}

ScreenLayout ScreenLayout::SingleMonitor(std::int32_t width, std::int32_t height, int dpi) {
    const Area screen{0, 0, width, height};
    return ScreenLayout(screen, {Monitor{screen, dpi}});
}

bool Contains(const Area& area, Point p) {
    // The far edges are summed in 64 bits, so an area reaching the 32-bit limit cannot wrap.
    return p.x >= area.left && p.y >= area.top && std::int64_t{p.x} < std::int64_t{area.left} + area.width &&
           std::int64_t{p.y} < std::int64_t{area.top} + area.height;
}

Monitor MonitorAt(const Monitors& monitors, Point p) {
    if (monitors.empty()) return {};
    const Monitor* nearest = &monitors.front();
    std::int64_t best = -1;
    for (const Monitor& m : monitors) {
        const std::int64_t dx = Outside(p.x, m.area.left, m.area.width);
        const std::int64_t dy = Outside(p.y, m.area.top, m.area.height);
        const std::int64_t distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = &m;
        }
    }
    return *nearest;
}
