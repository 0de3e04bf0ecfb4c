#pragma once
#include <windows.h>

// Holds the clipboard open for one window; CloseClipboard on destruction.
// Another program often has the clipboard open for a moment, so opening retries
// for about 100 ms before it gives up.
class ClipboardGuard {
public:
    explicit ClipboardGuard(HWND owner) {
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            if (attempt > 0) Sleep(10);
            open_ = OpenClipboard(owner) != FALSE;
        }
    }
    ~ClipboardGuard() { if (open_) CloseClipboard(); }
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;
    // True when the clipboard is open.
    bool valid() const { return open_; }
    explicit operator bool() const { return valid(); }

private:
    bool open_ = false;
};
