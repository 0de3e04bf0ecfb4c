#pragma once
#include <windows.h>

#include <utility>
#include <vector>

#include "overlay/InfoPanel.h"
#include "overlay/OverlayActions.h"
#include "overlay/SelectionMachine.h"
#include "platform/BaseWindow.h"
#include "platform/CaptureOverlayPanelWindow.h"
#include "platform/CaptureOverlayPointer.h"
#include "platform/CaptureOverlayRenderer.h"
#include "platform/ScopedBitmapDC.h"
#include "platform/ScopedGdiObj.h"

// Class name of the full-screen overlay window (for tests and tools that look for it).
inline constexpr wchar_t kCaptureOverlayClass[] = L"CaptureOverlay";

struct OverlayOptions {
    PointerImage pointer;  // drawn into the snapshot when it has a picture
    COLORREF frameColour = 0;
    COLORREF labelFrameColour = 0;
    COLORREF labelTextColour = 0;
};

// The full-screen overlay window with its info panel, over a snapshot of the whole virtual
// screen taken as it is created. Its messages drive the SelectionMachine, which reaches it back
// through OverlayActions.
class CaptureOverlayWindow final : public BaseWindow<CaptureOverlayWindow>, public OverlayActions {
public:
    CaptureOverlayWindow(SelectionState& state, const OverlayOptions& options);
    ~CaptureOverlayWindow() override;

    // Takes the snapshot and makes the window, hidden.
    bool Create();
    bool CaptureTaken() const { return machine_.CaptureTaken(); }
    // A window of this thread had the activation before the overlay took it: closing, the
    // overlay gives it up first, for that window to take it back when it shows again.
    void ReturnActivationOnClose() { returnActivation_ = true; }

    // OverlayActions
    void RedrawOverlay() override;
    void PaintInfoPanel() override;
    void MovePanelAway() override;
    bool IsPointerOverPanel() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void ApplyPointerShape(PointerShape shape) override;
    void CopySnapshotToWindow() override;
    void CloseOverlay() override;
    bool CommitRegion(const Rect& onScreen) override;

private:
    friend class BaseWindow<CaptureOverlayWindow>;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    Point PointOf(LPARAM lParam) const;
    void SetUp();
    void TearDown();
    void Paint();
    OverlayScene Scene() const;
    OverlayStyle Style(int dpi);
    HFONT FontFor(int dpi);
    void PlacePanel(const Monitor& monitor, PanelSide side);
    void FollowPointerToItsMonitor();
    HCURSOR CursorFor(PointerShape shape) const;
    void Close();

    SelectionState& state_;
    const OverlayOptions options_;
    SelectionMachine machine_;
    const Area screen_;  // the virtual screen

    InfoPanelWindow panelWindow_{*this};
    HWND panel_ = nullptr;  // the info panel
    HCURSOR arrow_ = nullptr;
    ScopedBitmapDC snapshot_;
    ScopedBitmapDC panelPicture_;
    std::vector<std::pair<int, ScopedFont>> fonts_;  // the overlay's font, per DPI in use
    Monitor panelMonitor_{};
    PanelSide panelSide_ = PanelSide::Start;
    Area panelPlace_{};
    std::int32_t panelHeight_ = 0;  // for panelMonitor_'s DPI, as its texts need
    OverlayBackBuffer backBuffer_;
    bool paintingWhole_ = false;
    bool releasingCapture_ = false;  // inside our own ReleaseCapture
    bool returnActivation_ = false;
};
