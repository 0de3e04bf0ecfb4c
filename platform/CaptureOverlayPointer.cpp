/*
 * Reads the pointer's position and its current image, and supplies the cursors the overlay shows.
 */
#include "platform/CaptureOverlayPointer.h"

#include "platform/ResourceIds.h"
#include "platform/ScopedGdiObj.h"

Point PointerPosition() {
    POINT pointer{};
    GetCursorPos(&pointer);
    return {pointer.x, pointer.y};
}

PointerImage CurrentPointerImage() {
    CURSORINFO info{};
    info.cbSize = sizeof info;  // the size of this platform's record, or the query fails
    // A failed query gives an empty image.
    if (!GetCursorInfo(&info)) return {};
    PointerImage image{info.hCursor, {info.ptScreenPos.x, info.ptScreenPos.y}};
    ICONINFO iconInfo{};
    if (info.hCursor && GetIconInfo(info.hCursor, &iconInfo)) {
        // Subtracting the hotspot gives the image's top-left corner: a hotspot of (5, 3) with the
        // pointer at (100, 100) gives (95, 97).
        image.topLeft.x -= static_cast<int>(iconInfo.xHotspot);
        image.topLeft.y -= static_cast<int>(iconInfo.yHotspot);
        ScopedBitmap mask(iconInfo.hbmMask), colour(iconInfo.hbmColor);  // the query's copies, not needed
    }
    return image;
}

HCURSOR OverlayArrow() {
    // When the program's own arrow cannot be loaded, the system arrow is used.
    HCURSOR arrow = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_OVERLAY_ARROW));
    return arrow ? arrow : LoadCursorW(nullptr, IDC_ARROW);
}

HCURSOR SystemShape(PointerShape shape) {
    switch (shape) {
        case PointerShape::SizeAll: return LoadCursorW(nullptr, IDC_SIZEALL);
        case PointerShape::SizeNESW: return LoadCursorW(nullptr, IDC_SIZENESW);
        case PointerShape::SizeNS: return LoadCursorW(nullptr, IDC_SIZENS);
        case PointerShape::SizeNWSE: return LoadCursorW(nullptr, IDC_SIZENWSE);
        case PointerShape::SizeWE: return LoadCursorW(nullptr, IDC_SIZEWE);
        // The overlay's own arrow is not a system shape, so it falls through to null.
        case PointerShape::OverlayArrow: break;
    }
    return nullptr;
}
