#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "picture/Picture.h"

// What one look at the clipboard found.
enum class ClipboardRead {
    Picture,    // a bitmap, handed to the reader; one that cannot be read comes without pixels
    NoPicture,  // no bitmap, or the clipboard could not be opened
    // A content that asks clipboard monitors to leave it alone (a password, a private capture),
    // or a saved picture put back by a copy of this program, from any folder. Its picture is
    // never read.
    LeftAlone,
};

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
    // memory for the copy is it read in place, with the clipboard open. The content's marks are
    // looked at in the same opening, so what is read is always what was looked at. `sequence`
    // gets the change counter of the content looked at (taken while the clipboard is held open,
    // so the two belong together), whatever the outcome. Never changes the clipboard.
    virtual ClipboardRead ReadBitmap(std::uint32_t& sequence, const std::function<void(const Picture&)>& use) = 0;
    // Replaces the clipboard's contents by the text, but only while the change counter is
    // still `expected` (nothing was copied since). The counter after the write; nothing when
    // the text was not put, or was replaced by another program at once.
    virtual std::optional<std::uint32_t> PutText(const std::u16string& text, std::uint32_t expected) = 0;
    // As PutText, and in the same opening the picture still on the clipboard, the file as a
    // file list to paste (a copy), and the mark of the program's own put holding the path.
    virtual std::optional<std::uint32_t> PutPathAndPicture(const std::u16string& path, std::uint32_t expected) = 0;
};
