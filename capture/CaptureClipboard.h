#pragma once
#include <string>

#include "capture/ImageBytes.h"

// The clipboard as the save cycle uses it, opened for the main window each time.
class CaptureClipboard {
public:
    virtual ~CaptureClipboard() = default;
    // The bitmap on the clipboard as BMP file bytes; empty when there is none or the
    // clipboard cannot be opened. Never changes the clipboard.
    virtual ImageBytes ReadBitmap() = 0;
    // Replaces the clipboard's contents by the text; false when that did not happen.
    virtual bool PutText(const std::u16string& text) = 0;
};
