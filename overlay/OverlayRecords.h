#pragma once
#include "geometry/Geometry.h"
#include "overlay/SelectionState.h"

#include <cstdint>

// The pointer as queried before a snapshot that should include it (the layout of the system's
// cursor information; handles are held as integers so this header needs no platform).
struct CursorRecord {
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::uintptr_t cursor = 0;
    Point position{};
};

// The pointer's hot spot (the layout of the system's icon information). The two bitmap handles
// the query creates are deleted right after it, so they are kept here as 0.
struct IconRecord {
    std::uint32_t isIcon = 0;
    std::uint32_t hotspotX = 0;
    std::uint32_t hotspotY = 0;
    std::uintptr_t maskBitmap = 0;
    std::uintptr_t colourBitmap = 0;
};
