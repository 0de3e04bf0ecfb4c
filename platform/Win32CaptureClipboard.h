#pragma once
#include <windows.h>

#include "save/CaptureClipboard.h"

// The clipboard, always opened for the main window: reading with no owner would let another
// process's open slip in between (under Wine two windowless opens do not exclude each other),
// and the path text is then owned by the main window, which keeps answering messages.
class Win32CaptureClipboard : public CaptureClipboard {
public:
    // The copy out may run on any thread; the clipboard is opened for owner all the same.
    explicit Win32CaptureClipboard(HWND owner) : owner_(owner) {}
    std::uint32_t SequenceNumber() override;
    ClipboardCopy CopyOut(const std::function<void(const Picture&)>& useInPlace) override;
    std::optional<std::uint32_t> PutText(const std::u16string& text, std::uint32_t expected) override;
    std::optional<std::uint32_t> PutPathAndPicture(const std::u16string& path, std::uint32_t expected) override;

private:
    HWND owner_;
};
