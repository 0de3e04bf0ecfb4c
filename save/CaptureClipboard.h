#pragma once
#include <cstdint>
#include <functional>
#include <memory>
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

// A picture copied out of the clipboard: its pixels live as long as this object.
class CopiedPicture {
public:
    virtual ~CopiedPicture() = default;
    virtual const Picture& picture() const = 0;
};

// One opening of the clipboard.
struct ClipboardCopy {
    ClipboardRead outcome = ClipboardRead::NoPicture;
    // The change counter of the content looked at, taken while the clipboard was held open, so
    // the two belong together, whatever the outcome.
    std::uint32_t sequence = 0;
    std::unique_ptr<CopiedPicture> picture;  // with Picture, unless it was used in place
    std::u16string fault;                    // why a picture has no pixels, for the log; empty otherwise
};

// The clipboard as the save uses it, opened for the main window each time. Its change counter
// (the sequence number) rises with every change, so it names one clipboard content.
class CaptureClipboard {
public:
    virtual ~CaptureClipboard() = default;
    // The change counter now, without opening the clipboard.
    virtual std::uint32_t SequenceNumber() = 0;
    // Opens the clipboard, looks at the content's marks and copies its bitmap out, then closes
    // it: other programs never wait on a decode or an encode. May run on any thread. Only when
    // there is no memory for the copy is the bitmap given to `useInPlace` with the clipboard
    // still open, as the only way left to save it. Never changes the clipboard.
    virtual ClipboardCopy CopyOut(const std::function<void(const Picture&)>& useInPlace) = 0;
    // Replaces the clipboard's contents by the text, but only while the change counter is
    // still `expected` (nothing was copied since). The counter after the write; nothing when
    // the text was not put, or was replaced by another program at once.
    virtual std::optional<std::uint32_t> PutText(const std::u16string& text, std::uint32_t expected) = 0;
    // As PutText, and in the same opening the picture still on the clipboard, the file as a
    // file list to paste (a copy), and the mark of the program's own put holding the path.
    virtual std::optional<std::uint32_t> PutPathAndPicture(const std::u16string& path, std::uint32_t expected) = 0;
};
