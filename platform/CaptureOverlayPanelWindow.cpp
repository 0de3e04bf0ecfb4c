/*
 * Creates the info panel as a child of the overlay and passes its painting and pointer movement to
 * the overlay's actions.
 */
#include "platform/CaptureOverlayPanelWindow.h"

#include "overlay/InfoPanel.h"

bool InfoPanelWindow::Create(HWND overlay) {
    WNDCLASSEXW details{};
    details.lpszClassName = kClassName;
    // Only the class name is given; BaseWindow adds the window procedure and RegisterWindowClass
    // fills in the size and module.
    if (!RegisterClassOnce(details)) return false;
    CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, kPanelInitialLeft, kPanelTop, kPanelWidth,
                    kPanelHeight, overlay, nullptr, GetModuleHandleW(nullptr), this);
    // BaseWindow sets window_ on WM_NCCREATE, so window_ stays null if creation fails.
    return window_ != nullptr;
}

LRESULT InfoPanelWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint and EndPaint validate the panel; the overlay draws it through its own
            // device context.
            BeginPaint(window_, &paint);
            overlay_.PaintInfoPanel();
            EndPaint(window_, &paint);
            return 0;
        }
        case WM_MOUSEMOVE: overlay_.MovePanelAway(); return 0;
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}
