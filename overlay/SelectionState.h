#pragma once
#include "geometry/Geometry.h"
#include "overlay/PointerShape.h"
#include "overlay/SelectionHandles.h"

// What the overlay keeps about the user's rectangle between events. One instance lives for the
// whole program: the rectangle, the handle layout, the drag points and the grip carry over from
// one overlay run to the next; the flags are reset whenever an overlay opens.
struct SelectionState {
    Rect selection{};           // not normalized while the left button is held
    HandleRects handles{};      // laid out by the most recent redraw
    Point firstDragPoint{};     // the selection's left/top at the last accepted press
    Point secondDragPoint{};    // the pointer at that press
    bool hasSelection = false;
    bool leftDown = false;
    bool gripLocked = false;
    Grip grip = Grip::None;     // what the last press took hold of
    bool escDuringDrag = false;
    PointerShape pointerShape = PointerShape::OverlayArrow;
};

enum class OverlayState { Idle, Drawing, Selected, Adjusting };

constexpr OverlayState StateOf(const SelectionState& s) {
    if (s.hasSelection) return s.leftDown ? OverlayState::Adjusting : OverlayState::Selected;
    return s.leftDown ? OverlayState::Drawing : OverlayState::Idle;
}
