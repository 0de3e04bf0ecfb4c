#pragma once
#include "geometry/Geometry.h"
#include "overlay/PointerShape.h"
#include "overlay/SelectionHandles.h"

// What the overlay keeps about the user's rectangle between events. One instance lives for the
// whole program: the rectangle, the handle layout, the drag points and Grip carry over from one
// overlay run to the next; the flags are reset whenever an overlay opens.
struct SelectionState {
    Rect selection{};           // not normalized while the left button is held
    HandleRects handles{};      // laid out by the most recent redraw
    Point firstDragPoint{};     // the selection's left/top at the last accepted press
    Point secondDragPoint{};    // the pointer at that press
    bool HasSelection = false;
    bool LeftDown = false;
    bool GripLocked = false;
    int Grip = 0;               // 0 nothing, 1-8 a handle, 9 the interior
    bool EscDuringDrag = false;
    PointerShape pointerShape = PointerShape::OverlayArrow;
};

enum class OverlayState { Idle, Drawing, Selected, Adjusting };

constexpr OverlayState StateOf(const SelectionState& s) {
    if (s.HasSelection) return s.LeftDown ? OverlayState::Adjusting : OverlayState::Selected;
    return s.LeftDown ? OverlayState::Drawing : OverlayState::Idle;
}
