#pragma once
#include <windows.h>

// A device context from GetDC (a window's or, with no window, the screen's); released with ReleaseDC.
class ScopedWindowDC {
public:
    explicit ScopedWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~ScopedWindowDC() { if (dc_) ReleaseDC(window_, dc_); }
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A memory device context from CreateCompatibleDC; deleted with DeleteDC.
class ScopedMemoryDC {
public:
    explicit ScopedMemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ScopedMemoryDC(ScopedMemoryDC&& other) noexcept : dc_(other.dc_) { other.dc_ = nullptr; }
    ScopedMemoryDC& operator=(ScopedMemoryDC&& other) noexcept {
        if (this != &other) { reset(); dc_ = other.dc_; other.dc_ = nullptr; }
        return *this;
    }
    ~ScopedMemoryDC() { reset(); }
    HDC get() const { return dc_; }

private:
    void reset() { if (dc_) DeleteDC(dc_); dc_ = nullptr; }
    HDC dc_;
};
