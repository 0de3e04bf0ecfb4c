#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "picture/Picture.h"

// The clipboard as the save cycle uses it, opened for the main window each time. Its change
// counter (the sequence number) rises with every change, so it names one clipboard content.
class CaptureClipboard {
public:
    virtual ~CaptureClipboard() = default;
    // The change counter now, without opening the clipboard.
    virtual std::uint32_t SequenceNumber() = 0;
    // Calls `use` with the bitmap on the clipboard, copied out of it: the clipboard is open only
    // for the copy and closed again before `use` runs (other programs never wait on a decode or
    // an encode), and the picture is valid only until `use` returns. Only when there is no
    // memory for the copy is it read in place, with the clipboard open. False (and `use` not
    // called) when there is no bitmap or the clipboard cannot be opened. `sequence` gets the
    // change counter of the content read (taken while the clipboard is held open, so the two
    // belong together), also when there is no bitmap. Never changes the clipboard.
    virtual bool ReadBitmap(std::uint32_t& sequence, const std::function<void(const Picture&)>& use) = 0;
    // Replaces the clipboard's contents by the text, but only while the change counter is
    // still `expected` (nothing was copied since). The counter after the write; nothing when
    // the text was not put, or was replaced by another program at once.
    virtual std::optional<std::uint32_t> PutText(const std::u16string& text, std::uint32_t expected) = 0;
};
