#pragma once
#include <windows.h>

// Owns one Win32 handle and gives it back to the system on destruction. Each kind of handle
// is a Traits type that names it and says how it is given back:
//     struct Traits { using Handle = HMENU; static void Close(HMENU menu) { DestroyMenu(menu); } };
// Both null and INVALID_HANDLE_VALUE mean "none": CreateFile and FindFirstFile report failure
// with the one, the other functions with the other, and no kind has either as a real handle.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != reinterpret_cast<Handle>(INVALID_HANDLE_VALUE); }
    explicit operator bool() const { return valid(); }
    // Gives the handle up unclosed, to whoever takes it over (the clipboard, or a caller that
    // needs the result of closing it).
    Handle release() {
        const Handle handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    // Closes what it holds and holds `handle` instead.
    void reset(Handle handle = nullptr) {
        if (valid()) Traits::Close(handle_);
        handle_ = handle;
    }
    // For an out-parameter: closes what it holds and gives the address to fill.
    Handle* put() {
        reset();
        return &handle_;
    }

private:
    Handle handle_ = nullptr;
};
