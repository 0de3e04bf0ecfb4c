#pragma once
#include <windows.h>

#include "geometry/Geometry.h"
#include "overlay/PointerShape.h"

// Where the pointer is, in screen coordinates.
Point PointerPosition();

// The pointer as it looks now, for a snapshot that shows it: its picture and where that
// picture's top-left lands (the position less the hot spot). No picture while it is hidden.
struct PointerImage {
    HCURSOR cursor = nullptr;
    Point topLeft{};
};
PointerImage CurrentPointerImage();

// The overlay's own arrow from the program's resources, or the system's arrow without them.
HCURSOR OverlayArrow();
// The system's pointer for a sizing shape; null for the overlay's arrow, which is the caller's.
HCURSOR SystemShape(PointerShape shape);
