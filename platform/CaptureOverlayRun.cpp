#include "platform/CaptureOverlayRun.h"

#include <windows.h>

#include "platform/CaptureOverlayWindow.h"
#include "platform/ScopedDisabledWindows.h"

namespace {

// Shows the overlay and pumps messages until it has been destroyed. A quit request ends the
// run too and is passed on to the outer loop.
void RunModal(CaptureOverlayWindow& overlay) {
    // The main window, which a capture hides without giving the activation away.
    if (GetActiveWindow()) overlay.ReturnActivationOnClose();
    ShowWindow(overlay.handle(), SW_SHOW);
    SetForegroundWindow(overlay.handle());
    SetFocus(overlay.handle());
    MSG message;
    while (overlay.handle()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1) break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (overlay.handle()) DestroyWindow(overlay.handle());
}

}  // namespace

bool RunCaptureOverlay(SelectionState& selection, bool includeCursor, std::uint32_t frameColour,
                       std::uint32_t labelFrameColour, std::uint32_t labelTextColour) {
    OverlayOptions options{{}, frameColour, labelFrameColour, labelTextColour};
    if (includeCursor) options.pointer = CurrentPointerImage();

    ScopedDisabledWindows disabled(GetCurrentThreadId());
    CaptureOverlayWindow overlay(selection, options);
    if (!overlay.Create()) return false;
    RunModal(overlay);
    return overlay.CaptureTaken();
}
