#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "capture/ImageBytes.h"

// The clipboard as the save cycle uses it, opened for the main window each time. Its change
// counter (the sequence number) rises with every change, so it names one clipboard content.
class CaptureClipboard {
public:
    virtual ~CaptureClipboard() = default;
    // The change counter now, without opening the clipboard.
    virtual std::uint32_t SequenceNumber() = 0;
    // The bitmap on the clipboard as BMP file bytes; empty when there is none or the
    // clipboard cannot be opened. `sequence` gets the change counter of the content read
    // (taken while the clipboard is held open, so the two belong together). Never changes
    // the clipboard.
    virtual ImageBytes ReadBitmap(std::uint32_t& sequence) = 0;
    // Replaces the clipboard's contents by the text, but only while the change counter is
    // still `expected` (nothing was copied since). The counter after the write; nothing when
    // the text was not put, or was replaced by another program at once.
    virtual std::optional<std::uint32_t> PutText(const std::u16string& text, std::uint32_t expected) = 0;
};
