#pragma once
#include "tests/win/support/GdiplusSession.h"

// Owns one GDI+ bitmap; GdipDisposeImage on destruction.
class ScopedGdiplusBitmap {
public:
    ScopedGdiplusBitmap() = default;
    ~ScopedGdiplusBitmap() { if (bitmap_) Gdiplus::DllExports::GdipDisposeImage(bitmap_); }
    ScopedGdiplusBitmap(const ScopedGdiplusBitmap&) = delete;
    ScopedGdiplusBitmap& operator=(const ScopedGdiplusBitmap&) = delete;
    Gdiplus::GpBitmap* get() const { return bitmap_; }
    Gdiplus::GpBitmap** put() { return &bitmap_; }

private:
    Gdiplus::GpBitmap* bitmap_ = nullptr;
};
