#pragma once
#include <windows.h>

#include <vector>

#include "geometry/Geometry.h"
#include "overlay/ScreenLayout.h"
#include "overlay/SelectionHandles.h"
#include "platform/ScopedBitmapDC.h"

// What one overlay image shows on top of the snapshot, in screen coordinates.
struct OverlayScene {
    Rect selection{};        // normalized
    HandleRects handles{};   // laid out from it
    int frameWidth = 1;      // for the DPI of the monitor under the selection
    bool coordinateBox = false;
    Point pointer{};         // where the coordinate box follows the pointer
    Monitor pointerMonitor{{0, 0, 1920, 1080}, 96};  // the box stays on it, at its DPI
};

struct OverlayStyle {
    COLORREF frameColour = RGB(10, 100, 130);
    COLORREF labelFrameColour = 0;
    COLORREF labelTextColour = 0;
    HFONT font = nullptr;    // for the DPI of the coordinate box's monitor
};

// The overlay's images cover the virtual screen, whose top-left may be negative: a device
// context drawn on in screen coordinates has its logical origin moved there.
void UseScreenCoordinates(HDC dc, const Area& screen);

// Draws the handles, the frame over them and, when the scene asks for it, the coordinate box.
void DrawSelectionMarks(HDC dc, const OverlayScene& scene, const OverlayStyle& style);

// Produces exactly the window image of the plain way (a fresh copy of the snapshot with the
// marks drawn on it, copied whole) at a fraction of its cost: one back buffer
// lives as long as the overlay, and each redraw restores and copies only the areas the previous
// and the new marks cover.
class OverlayBackBuffer {
public:
    OverlayBackBuffer() = default;
    OverlayBackBuffer(HDC snapshot, const Area& screen);

    // wholeWindow: the window lost its content (a paint request), so copy all of it.
    void Redraw(HDC window, const OverlayScene& scene, const OverlayStyle& style, bool wholeWindow);
    // Shows the bare snapshot, wiping frame, handles and coordinate box.
    void ShowSnapshot(HDC window);

private:
    std::vector<RECT> MarkedAreas(const OverlayScene& scene, const OverlayStyle& style) const;
    void CopyAreas(HDC target, HDC source, const std::vector<RECT>& areas) const;
    void CopyAll(HDC target, HDC source) const;

    HDC snapshot_ = nullptr;
    Area screen_{};
    ScopedBitmapDC back_;
    std::vector<RECT> marked_;  // where the back buffer differs from the snapshot
};
