#pragma once
#include <windows.h>

// A message-only window: enough to own the clipboard (which under Wine must not be opened
// without a window) and to receive timer messages. DestroyWindow on destruction.
class MessageOnlyWindow {
public:
    MessageOnlyWindow()
        : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                  nullptr)) {}
    MessageOnlyWindow(MessageOnlyWindow&& other) noexcept : window_(other.window_) { other.window_ = nullptr; }
    MessageOnlyWindow& operator=(MessageOnlyWindow&& other) noexcept {
        if (this != &other) { reset(); window_ = other.window_; other.window_ = nullptr; }
        return *this;
    }
    MessageOnlyWindow(const MessageOnlyWindow&) = delete;
    MessageOnlyWindow& operator=(const MessageOnlyWindow&) = delete;
    ~MessageOnlyWindow() { reset(); }
    HWND get() const { return window_; }

private:
    void reset() { if (window_) DestroyWindow(window_); window_ = nullptr; }
    HWND window_;
};
