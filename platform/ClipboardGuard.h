#pragma once
#include <windows.h>

// Holds the clipboard open for one window; CloseClipboard on destruction.
// Another program often has the clipboard open for a moment, so opening retries, by default for
// about 100 ms, before it gives up.
class ClipboardGuard {
public:
    explicit ClipboardGuard(HWND owner, int tries = 10, DWORD pauseMs = 10) {
        for (; tries_ < tries && !open_; ++tries_) {
            if (tries_ > 0) Sleep(pauseMs);
            open_ = OpenClipboard(owner) != FALSE;
        }
    }
    ~ClipboardGuard() { if (open_) CloseClipboard(); }
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;
    // True when the clipboard is open.
    bool valid() const { return open_; }
    explicit operator bool() const { return valid(); }
    // How many openings were tried.
    int tries() const { return tries_; }

private:
    bool open_ = false;
    int tries_ = 0;
};
