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
    // True when another process had made it first (ERROR_ALREADY_EXISTS, or access denied to a
    // mutex of that name that another user's process holds).
    bool second() const {
        return (handle_.valid() && error_ == ERROR_ALREADY_EXISTS) || (!handle_.valid() && error_ == ERROR_ACCESS_DENIED);
    }
    // Why it could not be made at all, when it could not; then nobody knows who came first.
    DWORD failure() const { return handle_.valid() || second() ? ERROR_SUCCESS : error_; }

private:
    ScopedHandle handle_;
    DWORD error_;
};
