#pragma once
#include <windows.h>

#include "platform/UniqueHandle.h"

// A message-only window: enough to own the clipboard (which under Wine must not be opened
// without a window) and to receive timer messages. DestroyWindow on destruction.
class MessageOnlyWindow {
public:
    MessageOnlyWindow()
        : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                  nullptr)) {}
    HWND get() const { return window_.get(); }
    bool valid() const { return window_.valid(); }
    explicit operator bool() const { return valid(); }

private:
    struct WindowTraits {
        using Handle = HWND;
        static void Close(HWND window) { DestroyWindow(window); }
    };
    UniqueHandle<WindowTraits> window_;
};
