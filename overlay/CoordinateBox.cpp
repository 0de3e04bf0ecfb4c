#include "overlay/CoordinateBox.h"
#include "text/ProgramText.h"

#include <cstdint>
#include <cstdlib>

Point CoordinateBoxOrigin(Point mouse, std::int32_t screenWidth) {
    return {mouse.x > screenWidth - 70 ? mouse.x - 64 : mouse.x + 8,
            mouse.y >= 84 ? mouse.y - 80 : mouse.y + 8};
}

namespace {

std::u16string Pair(std::int64_t a, std::int64_t b, bool closed) {
    std::u16string text = u"(";
    text += TextFromAscii(std::to_string(a));
    text += u",";
    text += TextFromAscii(std::to_string(b));
    if (closed) text += u")";
    return text;
}

}  // namespace

std::array<std::u16string, 6> CoordinateBoxLines(const Rect& selection, Point mouse) {
    const Rect r = Normalized(selection);
    const std::int64_t width = std::llabs(std::int64_t{r.right} - r.left + 1);
    const std::int64_t height = std::llabs(std::int64_t{r.bottom} - r.top + 1);
    return {u"顶点位置", Pair(r.left, r.top, true),
            u"矩形大小", Pair(width, height, width < 1000),
            u"光标坐标", Pair(mouse.x, mouse.y, mouse.x < 1000)};
}

Rect CoordinateBoxFrame(Point p) { return {p.x - 3, p.y - 3, p.x + 55, p.y + 75}; }
