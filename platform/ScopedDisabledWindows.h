#pragma once
#include <windows.h>

#include <vector>

// Disables a thread's enabled top-level windows, as a modal window does with its owner, and
// enables exactly those again on destruction.
class ScopedDisabledWindows {
public:
    explicit ScopedDisabledWindows(DWORD threadId) {
        EnumThreadWindows(threadId, &ScopedDisabledWindows::Disable, reinterpret_cast<LPARAM>(this));
    }
    ~ScopedDisabledWindows() {
        for (HWND window : disabled_) {
            if (IsWindow(window)) EnableWindow(window, TRUE);
        }
    }
    ScopedDisabledWindows(const ScopedDisabledWindows&) = delete;
    ScopedDisabledWindows& operator=(const ScopedDisabledWindows&) = delete;

private:
    static BOOL CALLBACK Disable(HWND window, LPARAM self) {
        if (IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            reinterpret_cast<ScopedDisabledWindows*>(self)->disabled_.push_back(window);
        }
        return TRUE;
    }

    std::vector<HWND> disabled_;
};
