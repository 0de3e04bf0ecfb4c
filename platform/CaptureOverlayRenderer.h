#pragma once
#include <windows.h>

#include <vector>

#include "overlay/Geometry.h"
#include "overlay/SelectionHandles.h"
#include "platform/ScopedBitmapDC.h"

// What one overlay image shows on top of the snapshot.
struct OverlayScene {
    Rect selection{};        // normalized
    HandleRects handles{};   // laid out from it
    bool coordinateBox = false;
    Point pointer{};         // where the coordinate box follows the pointer
};

struct OverlayStyle {
    COLORREF frameColour = RGB(10, 100, 130);
    COLORREF labelFrameColour = 0;
    COLORREF labelTextColour = 0;
    HFONT font = nullptr;
};

// Draws the handles, the frame over them and, when the scene asks for it, the coordinate box.
void DrawSelectionMarks(HDC dc, const OverlayScene& scene, const OverlayStyle& style, int screenWidth);

// The overlay image composed the plain way: a fresh screen-sized bitmap for every call, the
// snapshot copied in, the marks drawn, the whole image copied to the window. The reference for
// OverlayBackBuffer.
void RedrawFromScratch(HDC window, HDC snapshot, SIZE screen, const OverlayScene& scene, const OverlayStyle& style);

// Produces exactly RedrawFromScratch's window image at a fraction of its cost: one back buffer
// lives as long as the overlay, and each redraw restores and copies only the areas the previous
// and the new marks cover.
class OverlayBackBuffer {
public:
    OverlayBackBuffer() = default;
    OverlayBackBuffer(HDC snapshot, SIZE screen);

    // wholeWindow: the window lost its content (a paint request), so copy all of it.
    void Redraw(HDC window, const OverlayScene& scene, const OverlayStyle& style, bool wholeWindow);
    // Shows the bare snapshot, wiping frame, handles and coordinate box.
    void ShowSnapshot(HDC window);

private:
    std::vector<RECT> MarkedAreas(const OverlayScene& scene, const OverlayStyle& style) const;
    void CopyAreas(HDC target, HDC source, const std::vector<RECT>& areas) const;

    HDC snapshot_ = nullptr;
    SIZE screen_{};
    ScopedBitmapDC back_;
    std::vector<RECT> marked_;  // where the back buffer differs from the snapshot
};
