/*
 * Composes each overlay frame anew: a screen-sized bitmap compatible with the screen, the snapshot
 * copied into it, the selection marks drawn over it, and the whole canvas copied to the window.
 */
#include "tests/win/support/RedrawFromScratch.h"

#include "platform/ScopedBitmapDC.h"
#include "platform/ScopedDC.h"

void RedrawFromScratch(HDC window, HDC snapshot, const Area& screen, const OverlayScene& scene,
                       const OverlayStyle& style) {
    ScopedWindowDC screenDC(nullptr);
    ScopedBitmapDC canvas = ScopedBitmapDC::Compatible(screenDC.get(), screen.width, screen.height);
    // This comes before any copying or drawing, so the canvas takes the same screen coordinates as
    // both device contexts.
    UseScreenCoordinates(canvas.get(), screen);
    BitBlt(canvas.get(), screen.left, screen.top, screen.width, screen.height, snapshot, screen.left, screen.top,
           SRCCOPY);
    DrawSelectionMarks(canvas.get(), scene, style);
    BitBlt(window, screen.left, screen.top, screen.width, screen.height, canvas.get(), screen.left, screen.top,
           SRCCOPY);
}
