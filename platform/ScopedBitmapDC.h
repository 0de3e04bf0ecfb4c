#pragma once
#include <windows.h>

// A memory device context with its own bitmap selected: a canvas to compose on.
// Destruction selects the previous bitmap back, deletes the bitmap, then the context.
class ScopedBitmapDC {
public:
    ScopedBitmapDC() = default;
    // Takes ownership of bitmap (which may be null: then nothing is drawn, nothing fails).
    ScopedBitmapDC(HDC compatibleWith, HBITMAP bitmap) : dc_(CreateCompatibleDC(compatibleWith)), bitmap_(bitmap) {
        if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
    }
    static ScopedBitmapDC Compatible(HDC compatibleWith, int width, int height) {
        return ScopedBitmapDC(compatibleWith, CreateCompatibleBitmap(compatibleWith, width, height));
    }
    ScopedBitmapDC(ScopedBitmapDC&& other) noexcept { *this = static_cast<ScopedBitmapDC&&>(other); }
    ScopedBitmapDC& operator=(ScopedBitmapDC&& other) noexcept {
        if (this != &other) {
            reset();
            dc_ = other.dc_;
            bitmap_ = other.bitmap_;
            previous_ = other.previous_;
            other.dc_ = nullptr;
            other.bitmap_ = nullptr;
            other.previous_ = nullptr;
        }
        return *this;
    }
    ScopedBitmapDC(const ScopedBitmapDC&) = delete;
    ScopedBitmapDC& operator=(const ScopedBitmapDC&) = delete;
    ~ScopedBitmapDC() { reset(); }

    // The context to draw on.
    HDC get() const { return dc_; }
    // The bitmap selected into it, to read its pixels.
    HBITMAP bitmap() const { return bitmap_; }
    bool valid() const { return dc_ && bitmap_ && previous_; }
    explicit operator bool() const { return valid(); }
    void reset() {
        // The bitmap leaves the context before either is deleted.
        if (dc_ && previous_) SelectObject(dc_, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
        dc_ = nullptr;
        bitmap_ = nullptr;
        previous_ = nullptr;
    }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};
