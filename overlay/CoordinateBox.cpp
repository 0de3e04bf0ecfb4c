/*
 * Lays out the pointer's coordinate box: where its text starts on the monitor under the pointer,
 * its six lines, and the frame drawn around them. Every offset is a 96-DPI pixel count scaled with
 * ScaleToDpi, so at 144 DPI the 70-pixel margin becomes 105.
 */
#include "overlay/CoordinateBox.h"
#include "text/ProgramText.h"
#include "text/UiText.h"

#include <cstdint>
#include <cstdlib>

#include "geometry/DisplayScale.h"

std::int32_t CoordinateBoxLineHeight(int dpi) { return ScaleToDpi(kCoordinateBoxLineHeight, dpi); }

Point CoordinateBoxOrigin(Point mouse, const Monitor& monitor) {
    const int dpi = monitor.dpi;
    const std::int64_t right = std::int64_t{monitor.area.left} + monitor.area.width;
    const std::int64_t fromTop = std::int64_t{mouse.y} - monitor.area.top;
    // On a 96-DPI monitor spanning x 0..1919, a pointer at x 1851 or more puts the text 64 pixels
    // to its left instead of 8 to its right.
    const bool flipLeft = mouse.x > right - ScaleToDpi(70, dpi);
    // Within 84 pixels of the monitor's top, the text goes 8 below the pointer instead of 80 above
    // it.
    const bool below = fromTop < ScaleToDpi(84, dpi);
    return {flipLeft ? mouse.x - ScaleToDpi(64, dpi) : mouse.x + ScaleToDpi(8, dpi),
            below ? mouse.y + ScaleToDpi(8, dpi) : mouse.y - ScaleToDpi(80, dpi)};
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
    // Inclusive edges give right - left + 1, so a selection from x 10 to x 10 is 1 wide.
    const std::int64_t width = std::llabs(std::int64_t{r.right} - r.left + 1);
    const std::int64_t height = std::llabs(std::int64_t{r.bottom} - r.top + 1);
    // A width of 999 keeps its closing bracket and 1000 loses it; on the pointer line only x
    // decides.
    return {std::u16string(UiText(TextId::BoxCorner)), Pair(r.left, r.top, true),
            std::u16string(UiText(TextId::BoxSize)), Pair(width, height, width < 1000),
            std::u16string(UiText(TextId::BoxPointer)), Pair(mouse.x, mouse.y, mouse.x < 1000)};
}

// At 96 DPI the frame spans 3 pixels left of and above the origin to 55 right of and 75 below it.
Rect CoordinateBoxFrame(Point p, int dpi) {
    return {p.x - ScaleToDpi(3, dpi), p.y - ScaleToDpi(3, dpi), p.x + ScaleToDpi(55, dpi), p.y + ScaleToDpi(75, dpi)};
}
