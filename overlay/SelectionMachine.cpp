#include "overlay/SelectionMachine.h"

#include "overlay/CommitClamp.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Hit-test order: the bottom-right handle wins where squares overlap, so a tiny selection can
// still be enlarged from its bottom-right corner.
constexpr int kHandleTestOrder[8] = {7, 0, 1, 2, 3, 4, 5, 6};

// Coordinates near the 32-bit limits must not overflow: sums are taken in 64 bits and clamped.
std::int32_t Clamped(std::int64_t value) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < low ? low : value > high ? high : value);
}

}  // namespace

SelectionMachine::SelectionMachine(SelectionState& state, OverlayActions& actions, ScreenLayout screens)
    : state_(state), actions_(actions), screens_(std::move(screens)) {}

void SelectionMachine::Open() {
    state_.hasSelection = false;
    state_.leftDown = false;
    state_.gripLocked = false;
    state_.escDuringDrag = false;
    state_.pointerShape = PointerShape::OverlayArrow;
    captureTaken_ = false;
}

void SelectionMachine::SetPointerShape(PointerShape shape) {
    if (shape == state_.pointerShape) return;
    state_.pointerShape = shape;
    actions_.ApplyPointerShape(shape);
}

void SelectionMachine::Redraw() {
    LayoutHandles(Normalized(state_.selection), state_.handles, screens_.monitors);
    actions_.RedrawOverlay();
}

void SelectionMachine::HitTest(Point point) {
    if (state_.gripLocked) return;
    Grip grip = Grip::None;
    for (int index : kHandleTestOrder) {
        if (PointInRect(state_.handles[index], point)) {
            grip = kHandleGrips[index];
            break;
        }
    }
    if (grip == Grip::None) {
        // From here on the edges are in order, as a drag through the interior expects.
        Normalize(state_.selection);
        if (PointInRect(state_.selection, point)) grip = Grip::Interior;
    }

    if (grip == Grip::None) {
        if (state_.leftDown) {
            state_.grip = Grip::None;
        } else {
            SetPointerShape(PointerShape::OverlayArrow);
        }
        return;
    }
    if (state_.leftDown) {
        state_.grip = grip;
        state_.gripLocked = true;
    } else {
        SetPointerShape(GripPointerShape(grip));
    }
}

void SelectionMachine::DragGrip(Point p) {
    Rect& r = state_.selection;
    switch (state_.grip) {
        case Grip::TopLeft: r.left = p.x; r.top = p.y; break;
        case Grip::Top: r.top = p.y; break;
        case Grip::TopRight: r.right = p.x; r.top = p.y; break;
        case Grip::Left: r.left = p.x; break;
        case Grip::Right: r.right = p.x; break;
        case Grip::BottomLeft: r.left = p.x; r.bottom = p.y; break;
        case Grip::Bottom: r.bottom = p.y; break;
        case Grip::BottomRight: r.right = p.x; r.bottom = p.y; break;
        case Grip::Interior: {
            const std::int64_t dx = std::int64_t{state_.firstDragPoint.x} + p.x - state_.secondDragPoint.x - r.left;
            const std::int64_t dy = std::int64_t{state_.firstDragPoint.y} + p.y - state_.secondDragPoint.y - r.top;
            r.left = Clamped(r.left + dx);
            r.right = Clamped(r.right + dx);
            r.top = Clamped(r.top + dy);
            r.bottom = Clamped(r.bottom + dy);
            break;
        }
        case Grip::None: break;
    }
}

void SelectionMachine::OnLeftDown(Point point) {
    // A second press while the button is held (its release went elsewhere) must not end the drag.
    if (state_.leftDown) return;
    if (State() == OverlayState::Idle) {
        actions_.CaptureMouse();
        state_.selection.left = point.x;
        state_.selection.top = point.y;
    } else if (state_.pointerShape == PointerShape::OverlayArrow) {
        // Outside the selection and its handles: the press is ignored.
        state_.leftDown = false;
        return;
    }
    state_.leftDown = true;
    state_.firstDragPoint = {state_.selection.left, state_.selection.top};
    state_.secondDragPoint = point;
    OnMouseMove(point);
}

void SelectionMachine::OnMouseMove(Point point) {
    if (state_.hasSelection) {
        HitTest(point);
        if (state_.gripLocked && state_.leftDown) {
            DragGrip(point);
            if (state_.grip != Grip::None) Redraw();
        }
    } else if (state_.leftDown) {
        state_.selection.right = point.x;
        state_.selection.bottom = point.y;
        Redraw();
    }
    actions_.PaintInfoPanel();
    if (actions_.IsPointerOverPanel()) actions_.MovePanelAway();
}

void SelectionMachine::OnLeftUp(Point point) {
    actions_.ReleaseMouse();
    state_.leftDown = false;
    state_.gripLocked = false;
    // Releasing on the press point of a fresh rectangle is a click, not a selection.
    if (point.x != state_.selection.left || point.y != state_.selection.top) {
        state_.hasSelection = true;
        Redraw();
    }
    if (state_.escDuringDrag) {
        state_.hasSelection = false;
        state_.leftDown = false;
        state_.gripLocked = false;
        state_.escDuringDrag = false;
        captureTaken_ = false;
    }
    Normalize(state_.selection);
    OnMouseMove(point);
}

void SelectionMachine::OnRightUp() { CancelSelection(); }

void SelectionMachine::OnCaptureLost() {
    // Only a new rectangle holds the capture. Its drag ends as a release at the last point the
    // overlay saw, so what the user drew stays and no later stray event finds a half-done drag.
    if (State() != OverlayState::Drawing) return;
    OnLeftUp({state_.selection.right, state_.selection.bottom});
}

void SelectionMachine::CancelSelection() {
    actions_.ReleaseMouse();
    state_.leftDown = false;
    state_.gripLocked = false;
    state_.grip = Grip::None;
    state_.selection = {-1, -1, -1, -1};
    actions_.CopySnapshotToWindow();
    SetPointerShape(PointerShape::OverlayArrow);
    if (!state_.hasSelection) actions_.CloseOverlay();
    state_.hasSelection = false;
}

void SelectionMachine::OnKeyDown(int key, KeyModifiers modifiers) {
    if (key != kKeyEscape || modifiers.shift || modifiers.ctrl || modifiers.alt) return;
    if (state_.hasSelection || state_.leftDown) {
        if (state_.leftDown) state_.escDuringDrag = true;
        state_.hasSelection = true;  // so the cancel keeps the overlay open
        CancelSelection();
    } else {
        actions_.CloseOverlay();
    }
}

bool SelectionMachine::OnCloseRequest() {
    if (!state_.hasSelection) return true;
    CancelSelection();
    return false;
}

void SelectionMachine::OnDoubleClick(Point point) {
    if (!state_.hasSelection) return;
    Normalize(state_.selection);  // the clamp below takes ordered edges
    if (!PointInRect(state_.selection, point)) return;
    // The clamped rectangle keeps the clicked pixel, so it is never empty for an on-screen click.
    if (!Contains(screens_.virtualScreen, point)) return;
    state_.selection = ClampToScreen(state_.selection, screens_.virtualScreen);
    // Only a bitmap that reached the clipboard counts: otherwise the save that follows would
    // store whatever another program left there.
    captureTaken_ = actions_.CommitRegion(state_.selection);
    CancelSelection();
    actions_.CloseOverlay();
}
