#pragma once
#include <windows.h>

// Owns one icon that the caller must destroy (from ExtractIconEx or CreateIcon*); DestroyIcon
// on destruction. Icons loaded with LR_SHARED belong to the system and need none of this.
class ScopedIcon {
public:
    ScopedIcon() = default;
    explicit ScopedIcon(HICON icon) : icon_(icon) {}
    ScopedIcon(ScopedIcon&& other) noexcept : icon_(other.icon_) { other.icon_ = nullptr; }
    ScopedIcon& operator=(ScopedIcon&& other) noexcept {
        if (this != &other) { reset(); icon_ = other.icon_; other.icon_ = nullptr; }
        return *this;
    }
    ScopedIcon(const ScopedIcon&) = delete;
    ScopedIcon& operator=(const ScopedIcon&) = delete;
    ~ScopedIcon() { reset(); }
    HICON get() const { return icon_; }
    HICON* out() { reset(); return &icon_; }

private:
    void reset() { if (icon_) DestroyIcon(icon_); icon_ = nullptr; }
    HICON icon_ = nullptr;
};
