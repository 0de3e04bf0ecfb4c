#pragma once
#include <functional>
#include <string>

#include "capture/Picture.h"

// The clipboard as the save cycle uses it, opened for the main window each time.
class CaptureClipboard {
public:
    virtual ~CaptureClipboard() = default;
    // Calls `use` with the bitmap on the clipboard, read in place: the clipboard stays open
    // while `use` runs, and the picture is valid only until it returns. False (and `use` not
    // called) when there is no bitmap or the clipboard cannot be opened. Never changes the
    // clipboard.
    virtual bool ReadBitmap(const std::function<void(const Picture&)>& use) = 0;
    // Replaces the clipboard's contents by the text; false when that did not happen.
    virtual bool PutText(const std::u16string& text) = 0;
};
