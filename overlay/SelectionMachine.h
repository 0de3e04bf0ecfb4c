#pragma once
#include "geometry/Geometry.h"
#include "overlay/OverlayActions.h"
#include "overlay/ScreenLayout.h"
#include "overlay/SelectionState.h"

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

constexpr int kKeyEscape = 27;

// The overlay's input handling: drawing a rectangle, resizing it by its handles, moving it,
// cancelling and committing. Works on the program-wide SelectionState in screen coordinates
// over the whole virtual screen and reaches the window only through OverlayActions.
class SelectionMachine {
public:
    SelectionMachine(SelectionState& state, OverlayActions& actions, ScreenLayout screens);

    // A new overlay run: clears the flags and the result; the rectangle and the grip carry over.
    void Open();

    void OnLeftDown(Point point);
    void OnMouseMove(Point point);
    void OnLeftUp(Point point);
    void OnRightUp();
    // Another window took the mouse capture: the release of a new rectangle will not come here.
    void OnCaptureLost();
    void OnKeyDown(int key, KeyModifiers modifiers);
    // A request to close the overlay: the first one only removes a selection.
    bool OnCloseRequest();
    void OnDoubleClick(Point point);

    // Throws the rectangle away; closes the overlay when there was no selection.
    void CancelSelection();
    // Lays out the handles from a normalized copy of the selection and repaints.
    void Redraw();

    bool CaptureTaken() const { return captureTaken_; }
    OverlayState State() const { return StateOf(state_); }
    const ScreenLayout& Screens() const { return screens_; }

private:
    void HitTest(Point point);
    void DragGrip(Point point);
    void SetPointerShape(PointerShape shape);

    SelectionState& state_;
    OverlayActions& actions_;
    ScreenLayout screens_;
    bool captureTaken_ = false;
};
