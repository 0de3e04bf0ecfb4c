#pragma once
#include <windows.h>

// A window registered for WM_CLIPBOARDUPDATE; RemoveClipboardFormatListener on destruction.
// Empty (listening to nothing) when default-constructed or when registration failed.
class ScopedClipboardListener {
public:
    ScopedClipboardListener() = default;
    explicit ScopedClipboardListener(HWND window) : window_(AddClipboardFormatListener(window) ? window : nullptr) {}
    ScopedClipboardListener(ScopedClipboardListener&& other) noexcept : window_(other.window_) { other.window_ = nullptr; }
    ScopedClipboardListener& operator=(ScopedClipboardListener&& other) noexcept {
        if (this != &other) { reset(); window_ = other.window_; other.window_ = nullptr; }
        return *this;
    }
    ScopedClipboardListener(const ScopedClipboardListener&) = delete;
    ScopedClipboardListener& operator=(const ScopedClipboardListener&) = delete;
    ~ScopedClipboardListener() { reset(); }
    bool listening() const { return window_ != nullptr; }

private:
    void reset() { if (window_) RemoveClipboardFormatListener(window_); window_ = nullptr; }
    HWND window_ = nullptr;
};
