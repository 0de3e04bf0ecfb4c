#pragma once
#include <windows.h>

#include <string>

#include "platform/ScopedHandle.h"
#include "platform/WideText.h"

// A named mutex held for the life of the process: the first to create the name owns it,
// every later creator opens the same object and learns that it came second.
class ScopedMutex {
public:
    explicit ScopedMutex(const std::u16string& name)
        : handle_(CreateMutexW(nullptr, FALSE, Wide(name))), error_(GetLastError()) {}
    // False when another process had created it first (ERROR_ALREADY_EXISTS).
    bool first() const { return handle_.valid() && error_ != ERROR_ALREADY_EXISTS; }
    // GetLastError of the creation: ERROR_ALREADY_EXISTS, or why it failed.
    DWORD error() const { return error_; }

private:
    ScopedHandle handle_;
    DWORD error_;
};
