#pragma once
#include <cstdint>

// The window's poll timer, the clipboard's change notifications (wanted while detection is on) and
// the timer that waits for the clipboard to be quiet.
class ClipboardWatch {
public:
    virtual ~ClipboardWatch() = default;
    // 0 or less stops the timer; a positive period (re)starts its countdown now.
    virtual void SetPollPeriod(std::int32_t periodMs) = 0;
    // WM_CLIPBOARDUPDATE to the window, or no longer.
    virtual void ListenToClipboard(bool on) = 0;
    // Once, after the delay (SaveMachine::OnQuietTime); 0 or less stops it. Setting it again
    // restarts its countdown.
    virtual void SetQuietTimer(std::int32_t delayMs) = 0;
};
