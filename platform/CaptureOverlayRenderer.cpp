#include "platform/CaptureOverlayRenderer.h"
#include "platform/WideText.h"

#include <algorithm>
#include <array>
#include <string>

#include "overlay/CoordinateBox.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedSelection.h"

namespace {

RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The selection's outermost columns and rows, which FrameRect covers.
RECT FrameOf(const Rect& selection) { return {selection.left, selection.top, selection.right + 1, selection.bottom + 1}; }

void DrawCoordinateBox(HDC dc, const OverlayScene& scene, const OverlayStyle& style, int screenWidth) {
    const Point origin = CoordinateBoxOrigin(scene.pointer, screenWidth);
    const auto lines = CoordinateBoxLines(scene.selection, scene.pointer);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, style.labelTextColour);
    {
        ScopedSelection font(dc, style.font);
        for (size_t k = 0; k < lines.size(); ++k) {
            TextOutW(dc, origin.x, origin.y + kCoordinateBoxLineHeight * static_cast<int>(k), Wide(lines[k]),
                     static_cast<int>(lines[k].size()));
        }
    }
    ScopedBrush brush(CreateSolidBrush(style.labelFrameColour));
    const RECT frame = ToRECT(CoordinateBoxFrame(origin));
    FrameRect(dc, &frame, brush.get());
}

// Text drawn by TextOut may reach a little past its advance box (overhangs, antialiasing).
constexpr int kTextMargin = 4;

}  // namespace

void DrawSelectionMarks(HDC dc, const OverlayScene& scene, const OverlayStyle& style, int screenWidth) {
    ScopedBrush brush(CreateSolidBrush(style.frameColour));
    for (const Rect& handle : scene.handles) {
        const RECT square = ToRECT(handle);  // FillRect leaves out right and bottom: 4 x 4
        FillRect(dc, &square, brush.get());
    }
    const RECT frame = FrameOf(scene.selection);
    FrameRect(dc, &frame, brush.get());
    if (scene.coordinateBox) DrawCoordinateBox(dc, scene, style, screenWidth);
}

void RedrawFromScratch(HDC window, HDC snapshot, SIZE screen, const OverlayScene& scene, const OverlayStyle& style) {
    ScopedWindowDC screenDC(nullptr);
    ScopedBitmapDC canvas = ScopedBitmapDC::Compatible(screenDC.get(), screen.cx, screen.cy);
    BitBlt(canvas.dc(), 0, 0, screen.cx, screen.cy, snapshot, 0, 0, SRCCOPY);
    DrawSelectionMarks(canvas.dc(), scene, style, screen.cx);
    BitBlt(window, 0, 0, screen.cx, screen.cy, canvas.dc(), 0, 0, SRCCOPY);
}

OverlayBackBuffer::OverlayBackBuffer(HDC snapshot, SIZE screen) : snapshot_(snapshot), screen_(screen) {
    ScopedWindowDC screenDC(nullptr);
    back_ = ScopedBitmapDC::Compatible(screenDC.get(), screen.cx, screen.cy);
    BitBlt(back_.dc(), 0, 0, screen.cx, screen.cy, snapshot, 0, 0, SRCCOPY);
}

std::vector<RECT> OverlayBackBuffer::MarkedAreas(const OverlayScene& scene, const OverlayStyle& style) const {
    std::vector<RECT> areas;
    for (const Rect& handle : scene.handles) areas.push_back(ToRECT(handle));
    const RECT f = FrameOf(scene.selection);
    areas.push_back({f.left, f.top, f.right, f.top + 1});
    areas.push_back({f.left, f.bottom - 1, f.right, f.bottom});
    areas.push_back({f.left, f.top, f.left + 1, f.bottom});
    areas.push_back({f.right - 1, f.top, f.right, f.bottom});
    if (scene.coordinateBox) {
        const Point origin = CoordinateBoxOrigin(scene.pointer, screen_.cx);
        RECT box = ToRECT(CoordinateBoxFrame(origin));
        ScopedSelection font(back_.dc(), style.font);
        int k = 0;
        for (const std::u16string& line : CoordinateBoxLines(scene.selection, scene.pointer)) {
            SIZE extent{};
            GetTextExtentPoint32W(back_.dc(), Wide(line), static_cast<int>(line.size()), &extent);
            const int top = origin.y + kCoordinateBoxLineHeight * k++;
            box.right = std::max<LONG>(box.right, origin.x + extent.cx);
            box.bottom = std::max<LONG>(box.bottom, top + extent.cy);
        }
        areas.push_back({box.left - kTextMargin, box.top - kTextMargin, box.right + kTextMargin,
                         box.bottom + kTextMargin});
    }
    // Only on-screen parts: the snapshot has nothing beyond the screen to restore from.
    const RECT screenRect{0, 0, screen_.cx, screen_.cy};
    std::vector<RECT> onScreen;
    for (const RECT& area : areas) {
        RECT clipped;
        if (IntersectRect(&clipped, &area, &screenRect)) onScreen.push_back(clipped);
    }
    return onScreen;
}

void OverlayBackBuffer::CopyAreas(HDC target, HDC source, const std::vector<RECT>& areas) const {
    for (const RECT& a : areas) BitBlt(target, a.left, a.top, a.right - a.left, a.bottom - a.top, source, a.left, a.top, SRCCOPY);
}

void OverlayBackBuffer::Redraw(HDC window, const OverlayScene& scene, const OverlayStyle& style, bool wholeWindow) {
    // The back buffer becomes the bare snapshot again where the previous marks were...
    CopyAreas(back_.dc(), snapshot_, marked_);
    // ...so drawing the new marks gives the same pixels as drawing them on a fresh copy.
    DrawSelectionMarks(back_.dc(), scene, style, screen_.cx);
    std::vector<RECT> changed = marked_;
    marked_ = MarkedAreas(scene, style);
    if (wholeWindow) {
        BitBlt(window, 0, 0, screen_.cx, screen_.cy, back_.dc(), 0, 0, SRCCOPY);
        return;
    }
    changed.insert(changed.end(), marked_.begin(), marked_.end());
    CopyAreas(window, back_.dc(), changed);
}

void OverlayBackBuffer::ShowSnapshot(HDC window) {
    CopyAreas(back_.dc(), snapshot_, marked_);
    marked_.clear();
    BitBlt(window, 0, 0, screen_.cx, screen_.cy, snapshot_, 0, 0, SRCCOPY);
}
