#pragma once
#include <windows.h>

// Owns one GDI object (bitmap, brush, font, pen); DeleteObject on destruction.
// release() gives the object up, for the one bitmap the clipboard takes over.
template <typename Handle>
class ScopedGdiObj {
public:
    ScopedGdiObj() = default;
    explicit ScopedGdiObj(Handle handle) : handle_(handle) {}
    ScopedGdiObj(ScopedGdiObj&& other) noexcept : handle_(other.release()) {}
    ScopedGdiObj& operator=(ScopedGdiObj&& other) noexcept {
        if (this != &other) { reset(other.release()); }
        return *this;
    }
    ~ScopedGdiObj() { reset(); }
    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    Handle release() { Handle h = handle_; handle_ = nullptr; return h; }
    void reset(Handle handle = nullptr) {
        if (handle_) DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using ScopedBitmap = ScopedGdiObj<HBITMAP>;
using ScopedBrush = ScopedGdiObj<HBRUSH>;
using ScopedFont = ScopedGdiObj<HFONT>;
