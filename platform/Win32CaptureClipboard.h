#pragma once
#include <windows.h>

#include "save/CaptureClipboard.h"
#include "save/LongWork.h"

// The clipboard, always opened for the main window: reading with no owner would let another
// process's open slip in between (under Wine two windowless opens do not exclude each other),
// and the path text is then owned by the main window, which keeps answering messages.
class Win32CaptureClipboard : public CaptureClipboard {
public:
    // With `work`, the bitmap's copy out of the clipboard runs as long work (the window answering
    // meanwhile); the clipboard is then opened from the work's thread, still for owner.
    explicit Win32CaptureClipboard(HWND owner, LongWork* work = nullptr) : owner_(owner), work_(work) {}
    std::uint32_t SequenceNumber() override;
    ClipboardRead ReadBitmap(std::uint32_t& sequence, const std::function<void(const Picture&)>& use) override;
    std::optional<std::uint32_t> PutText(const std::u16string& text, std::uint32_t expected) override;
    std::optional<std::uint32_t> PutPathAndPicture(const std::u16string& path, std::uint32_t expected) override;

private:
    HWND owner_;
    LongWork* work_;
};
