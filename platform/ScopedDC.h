#pragma once
#include <windows.h>

#include <utility>

#include "platform/UniqueHandle.h"

// A device context from GetDC (a window's or, with no window, the screen's); released with
// ReleaseDC, which needs the window too.
class ScopedWindowDC {
public:
    explicit ScopedWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ScopedWindowDC(ScopedWindowDC&& other) noexcept : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
    ScopedWindowDC& operator=(ScopedWindowDC&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = other.window_;
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
    ~ScopedWindowDC() { reset(); }

    HDC get() const { return dc_; }
    bool valid() const { return dc_ != nullptr; }
    explicit operator bool() const { return valid(); }
    void reset() {
        if (dc_) ReleaseDC(window_, dc_);
        dc_ = nullptr;
    }

private:
    HWND window_;
    HDC dc_;
};

// A memory device context from CreateCompatibleDC; DeleteDC on destruction.
struct MemoryDCTraits {
    using Handle = HDC;
    static void Close(HDC dc) { DeleteDC(dc); }
};
using ScopedMemoryDC = UniqueHandle<MemoryDCTraits>;
