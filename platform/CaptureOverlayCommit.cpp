/*
 * Copies an inclusive rectangle of a snapshot device context into a new screen-compatible bitmap
 * and places that bitmap on the clipboard.
 */
#include "platform/CaptureOverlayCommit.h"

#include "overlay/CommitClamp.h"
#include "platform/ClipboardPut.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedSelection.h"

bool CopyRegionToClipboard(HWND owner, HDC snapshot, const Rect& region) {
    if (IsEmpty(region)) return false;
    // Edges are inclusive, so a region from left 10 to right 19 gives a width of 10.
    const int width = region.right - region.left + 1;
    const int height = region.bottom - region.top + 1;

    ScopedWindowDC screen(nullptr);
    ScopedBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!bitmap) return false;
    {
        ScopedMemoryDC memory(CreateCompatibleDC(screen.get()));
        ScopedSelection selected(memory.get(), bitmap.get());
        // A failed copy returns before the clipboard is opened, so the clipboard keeps its old
        // contents.
        if (!BitBlt(memory.get(), 0, 0, width, height, snapshot, region.left, region.top, SRCCOPY)) return false;
    }  // deselected: the bitmap is free to be handed over

    return ReplaceClipboard(owner, std::nullopt, [&] { return HandOver(CF_BITMAP, bitmap); });
}
