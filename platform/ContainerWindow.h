#pragma once
#include <windows.h>

// The procedure of a plain child that holds controls: their notifications and colour requests
// go to its own parent, the window that handles them. Everything else is the default.
inline LRESULT CALLBACK ContainerWindowProc(HWND container, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return SendMessageW(GetParent(container), message, wParam, lParam);
    }
    return DefWindowProcW(container, message, wParam, lParam);
}
