#pragma once
#include <windows.h>

// Owns a global memory block; GlobalFree on destruction unless release() handed it on
// (to the clipboard, which then owns it).
class ScopedHGlobal {
public:
    ScopedHGlobal(UINT flags, SIZE_T size) : block_(GlobalAlloc(flags, size)) {}
    ~ScopedHGlobal() { if (block_) GlobalFree(block_); }
    ScopedHGlobal(const ScopedHGlobal&) = delete;
    ScopedHGlobal& operator=(const ScopedHGlobal&) = delete;
    ScopedHGlobal(ScopedHGlobal&& other) noexcept : block_(other.release()) {}
    HGLOBAL get() const { return block_; }
    HGLOBAL release() { HGLOBAL b = block_; block_ = nullptr; return b; }

private:
    HGLOBAL block_;
};

// GlobalLock for the lifetime of the object; GlobalUnlock on destruction.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
    ~GlobalLockGuard() { if (data_) GlobalUnlock(block_); }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    void* data() const { return data_; }

private:
    HGLOBAL block_;
    void* data_;
};
