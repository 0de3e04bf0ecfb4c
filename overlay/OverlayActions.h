#pragma once
#include "geometry/Geometry.h"
#include "overlay/PointerShape.h"

// What the selection logic asks of the overlay window. The Win32 overlay implements it; tests
// record the calls.
class OverlayActions {
public:
    virtual ~OverlayActions() = default;

    // Repaints the overlay from the snapshot and the selection state (handles already laid out).
    virtual void RedrawOverlay() = 0;
    virtual void PaintInfoPanel() = 0;
    // Moves the info panel to the other side of the screen from the pointer.
    virtual void MovePanelAway() = 0;
    // Whether the window under the pointer is the info panel.
    virtual bool IsPointerOverPanel() = 0;

    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // Shows the shape now; the logic calls it only when the shape changes.
    virtual void ApplyPointerShape(PointerShape shape) = 0;
    // Copies the bare snapshot onto the overlay, wiping frame, handles and coordinate box.
    virtual void CopySnapshotToWindow() = 0;
    // Closes the overlay once the current event has been handled.
    virtual void CloseOverlay() = 0;
    // Puts this part of the snapshot on the clipboard as a bitmap; false when it did not get there.
    virtual bool CommitRegion(const Rect& onScreen) = 0;
};
