#pragma once
#include <cstdint>

// The window's poll timer and the clipboard's change notifications, wanted while detection is on.
class ClipboardWatch {
public:
    virtual ~ClipboardWatch() = default;
    // 0 or less stops the timer; a positive period (re)starts its countdown now.
    virtual void SetPollPeriod(std::int32_t periodMs) = 0;
    // WM_CLIPBOARDUPDATE to the window, or no longer.
    virtual void ListenToClipboard(bool on) = 0;
};
