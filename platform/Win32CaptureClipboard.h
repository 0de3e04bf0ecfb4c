#pragma once
#include <windows.h>

#include "capture/CaptureClipboard.h"

// The clipboard, always opened for the main window: reading with no owner would let another
// process's open slip in between (under Wine two windowless opens do not exclude each other),
// and the path text is then owned by the main window, which keeps answering messages.
class Win32CaptureClipboard : public CaptureClipboard {
public:
    explicit Win32CaptureClipboard(HWND owner) : owner_(owner) {}
    bool ReadBitmap(const std::function<void(const Picture&)>& use) override;
    bool PutText(const std::u16string& text) override;

private:
    HWND owner_;
};
