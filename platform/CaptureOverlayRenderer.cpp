/*
 * Draws the selection marks (handles, frame, coordinate box) on device contexts that use screen
 * coordinates, and keeps the overlay window in step with them cheaply. OverlayBackBuffer holds a
 * copy of the snapshot with the marks drawn on it, and remembers in marked_ where that copy
 * differs from the snapshot. Each Redraw restores those areas from the snapshot and draws the new
 * marks. It then copies to the window either everything or only the old and new areas. MarkedAreas
 * has to cover every pixel DrawSelectionMarks can touch, or old marks would stay behind.
 */
#include "platform/CaptureOverlayRenderer.h"
#include "platform/WideText.h"

#include <algorithm>
#include <array>
#include <string>

#include "overlay/CoordinateBox.h"
#include "geometry/DisplayScale.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedSelection.h"

namespace {

RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The selection's outermost columns and rows, in FrameRect's convention.
RECT FrameOf(const Rect& selection) { return {selection.left, selection.top, selection.right + 1, selection.bottom + 1}; }

// The four strips of a frame `width` pixels wide just inside the rectangle (right and bottom
// excluded); one pixel wide they are exactly what FrameRect paints.
std::array<RECT, 4> FrameStrips(const RECT& f, int width) {
    // Example: frame {10,10,21,21}, width 2 gives top {10,10,21,12}, bottom {10,19,21,21}, left
    // {10,10,12,21} and right {19,10,21,21}. The corners are filled twice, which changes nothing.
    return {{{f.left, f.top, f.right, f.top + width},
             {f.left, f.bottom - width, f.right, f.bottom},
             {f.left, f.top, f.left + width, f.bottom},
             {f.right - width, f.top, f.right, f.bottom}}};
}

void PaintFrame(HDC dc, const RECT& frame, int width, HBRUSH brush) {
    // MarkedAreas uses FrameStrips with the same width, so its areas match what is painted in both
    // branches.
    if (width <= 1) {
        FrameRect(dc, &frame, brush);
        return;
    }
    for (const RECT& strip : FrameStrips(frame, width)) FillRect(dc, &strip, brush);
}

void DrawCoordinateBox(HDC dc, const OverlayScene& scene, const OverlayStyle& style) {
    const int dpi = scene.pointerMonitor.dpi;
    const Point origin = CoordinateBoxOrigin(scene.pointer, scene.pointerMonitor);
    const auto lines = CoordinateBoxLines(scene.selection, scene.pointer);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, style.labelTextColour);
    {
        ScopedSelection font(dc, style.font);
        for (size_t k = 0; k < lines.size(); ++k) {
            // Each line sits one DPI-scaled line height below the previous one. The font selection
            // ends before the frame is painted.
            TextOutW(dc, origin.x, origin.y + CoordinateBoxLineHeight(dpi) * static_cast<int>(k), Wide(lines[k]),
                     static_cast<int>(lines[k].size()));
        }
    }
    ScopedBrush brush(CreateSolidBrush(style.labelFrameColour));
    // The box's frame is one pixel at 96 DPI, scaled for the pointer's monitor.
    PaintFrame(dc, ToRECT(CoordinateBoxFrame(origin, dpi)), ScaleToDpi(1, dpi), brush.get());
}

// Text drawn by TextOut may reach a little past its advance box (overhangs, antialiasing).
constexpr int kTextMargin = 4;

}  // namespace

// Example: a virtual screen starting at x = -1920 moves the origin by +1920, so screen x -1920
// lands on device x 0.
void UseScreenCoordinates(HDC dc, const Area& screen) { SetViewportOrgEx(dc, -screen.left, -screen.top, nullptr); }

void DrawSelectionMarks(HDC dc, const OverlayScene& scene, const OverlayStyle& style) {
    ScopedBrush brush(CreateSolidBrush(style.frameColour));
    for (const Rect& handle : scene.handles) {
        const RECT square = ToRECT(handle);  // FillRect leaves out right and bottom: 4 x 4 at 96 DPI
        FillRect(dc, &square, brush.get());
    }
    // Painted after the handles, so the frame lies over them.
    PaintFrame(dc, FrameOf(scene.selection), scene.frameWidth, brush.get());
    if (scene.coordinateBox) DrawCoordinateBox(dc, scene, style);
}

OverlayBackBuffer::OverlayBackBuffer(HDC snapshot, const Area& screen) : snapshot_(snapshot), screen_(screen) {
    ScopedWindowDC screenDC(nullptr);
    // Sized to the whole virtual screen. marked_ starts empty, so the first Redraw restores
    // nothing.
    back_ = ScopedBitmapDC::Compatible(screenDC.get(), screen.width, screen.height);
    UseScreenCoordinates(back_.get(), screen);
    // Starts equal to the snapshot, which is what the empty marked_ says.
    CopyAll(back_.get(), snapshot);
}

std::vector<RECT> OverlayBackBuffer::MarkedAreas(const OverlayScene& scene, const OverlayStyle& style) const {
    std::vector<RECT> areas;
    for (const Rect& handle : scene.handles) areas.push_back(ToRECT(handle));
    for (const RECT& strip : FrameStrips(FrameOf(scene.selection), scene.frameWidth)) areas.push_back(strip);
    if (scene.coordinateBox) {
        const int dpi = scene.pointerMonitor.dpi;
        const Point origin = CoordinateBoxOrigin(scene.pointer, scene.pointerMonitor);
        // The box grows to the measured text extents, measured with the font the text is drawn in.
        RECT box = ToRECT(CoordinateBoxFrame(origin, dpi));
        ScopedSelection font(back_.get(), style.font);
        int k = 0;
        for (const std::u16string& line : CoordinateBoxLines(scene.selection, scene.pointer)) {
            SIZE extent{};
            GetTextExtentPoint32W(back_.get(), Wide(line), static_cast<int>(line.size()), &extent);
            const int top = origin.y + CoordinateBoxLineHeight(dpi) * k++;
            box.right = std::max<LONG>(box.right, origin.x + extent.cx);
            box.bottom = std::max<LONG>(box.bottom, top + extent.cy);
        }
        // The margin is scaled for the monitor's DPI, like the box itself.
        const int margin = ScaleToDpi(kTextMargin, dpi);
        areas.push_back({box.left - margin, box.top - margin, box.right + margin, box.bottom + margin});
    }
    // Only on-screen parts: the snapshot has nothing beyond the screen to restore from.
    const RECT screenRect{screen_.left, screen_.top, screen_.left + screen_.width, screen_.top + screen_.height};
    std::vector<RECT> onScreen;
    for (const RECT& area : areas) {
        RECT clipped;
        // Areas wholly off screen are dropped. The others are cut to the screen.
        if (IntersectRect(&clipped, &area, &screenRect)) onScreen.push_back(clipped);
    }
    return onScreen;
}

void OverlayBackBuffer::CopyAreas(HDC target, HDC source, const std::vector<RECT>& areas) const {
    // Source and target positions are the same, since both contexts use screen coordinates.
    for (const RECT& a : areas) BitBlt(target, a.left, a.top, a.right - a.left, a.bottom - a.top, source, a.left, a.top, SRCCOPY);
}

void OverlayBackBuffer::CopyAll(HDC target, HDC source) const {
    BitBlt(target, screen_.left, screen_.top, screen_.width, screen_.height, source, screen_.left, screen_.top, SRCCOPY);
}

void OverlayBackBuffer::Redraw(HDC window, const OverlayScene& scene, const OverlayStyle& style, bool wholeWindow) {
    // The back buffer becomes the bare snapshot again where the previous marks were...
    CopyAreas(back_.get(), snapshot_, marked_);
    // ...so drawing the new marks gives the same pixels as drawing them on a fresh copy.
    DrawSelectionMarks(back_.get(), scene, style);
    // The old areas are kept so the window also gets the erased previous marks.
    std::vector<RECT> changed = marked_;
    marked_ = MarkedAreas(scene, style);
    if (wholeWindow) {
        CopyAll(window, back_.get());
        return;
    }
    changed.insert(changed.end(), marked_.begin(), marked_.end());
    CopyAreas(window, back_.get(), changed);
}

void OverlayBackBuffer::ShowSnapshot(HDC window) {
    // The back buffer is made bare too, so a later Redraw starts from a plain snapshot.
    CopyAreas(back_.get(), snapshot_, marked_);
    marked_.clear();
    CopyAll(window, snapshot_);
}
