#pragma once
#include <windows.h>

#include "platform/UniqueHandle.h"

// A global memory block; GlobalFree on destruction unless release() handed it on (to the
// clipboard, which then owns it).
struct GlobalMemoryTraits {
    using Handle = HGLOBAL;
    static void Close(HGLOBAL block) { GlobalFree(block); }
};
using ScopedHGlobal = UniqueHandle<GlobalMemoryTraits>;

// GlobalLock for the lifetime of the object; GlobalUnlock on destruction.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
    ~GlobalLockGuard() { if (data_) GlobalUnlock(block_); }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    // The block's bytes; null when it could not be locked.
    void* get() const { return data_; }
    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }

private:
    HGLOBAL block_;
    void* data_;
};
