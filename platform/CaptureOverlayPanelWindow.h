#pragma once
#include <windows.h>

#include "overlay/OverlayActions.h"
#include "platform/BaseWindow.h"

// The overlay's info panel: a child of the overlay that the overlay paints, and that a pointer
// reaching it sends away.
class InfoPanelWindow final : public BaseWindow<InfoPanelWindow> {
public:
    static constexpr wchar_t kClassName[] = L"CaptureOverlayPanel";

    explicit InfoPanelWindow(OverlayActions& overlay) : overlay_(overlay) {}

    // At the panel's first place on the overlay, which moves it to its monitor afterwards.
    bool Create(HWND overlay);

private:
    friend class BaseWindow<InfoPanelWindow>;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    OverlayActions& overlay_;
};
