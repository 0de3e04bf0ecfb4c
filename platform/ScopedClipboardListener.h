#pragma once
#include <windows.h>

#include <utility>

// A window registered for WM_CLIPBOARDUPDATE; RemoveClipboardFormatListener on destruction.
// Empty (listening to nothing) when default-constructed or when registration failed.
class ScopedClipboardListener {
public:
    ScopedClipboardListener() = default;
    explicit ScopedClipboardListener(HWND window) : window_(AddClipboardFormatListener(window) ? window : nullptr) {}
    ScopedClipboardListener(ScopedClipboardListener&& other) noexcept : window_(std::exchange(other.window_, nullptr)) {}
    ScopedClipboardListener& operator=(ScopedClipboardListener&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = std::exchange(other.window_, nullptr);
        }
        return *this;
    }
    ScopedClipboardListener(const ScopedClipboardListener&) = delete;
    ScopedClipboardListener& operator=(const ScopedClipboardListener&) = delete;
    ~ScopedClipboardListener() { reset(); }

    // The window that listens; null when none does.
    HWND get() const { return window_; }
    bool valid() const { return window_ != nullptr; }
    explicit operator bool() const { return valid(); }
    void reset() {
        if (window_) RemoveClipboardFormatListener(window_);
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
};
