#include "platform/Win32CaptureClipboard.h"

#include <cstring>
#include <memory>
#include <new>

#include "picture/DibPicture.h"
#include "platform/ClipboardGuard.h"
#include "platform/ClipboardPut.h"
#include "platform/ScopedHGlobal.h"
#include "platform/WideText.h"

std::uint32_t Win32CaptureClipboard::SequenceNumber() { return GetClipboardSequenceNumber(); }

bool Win32CaptureClipboard::ReadBitmap(std::uint32_t& sequence, const std::function<void(const Picture&)>& use) {
    std::unique_ptr<std::uint8_t[]> copy;
    std::size_t size = 0;
    {
        ClipboardGuard clipboard(owner_);
        if (!clipboard.valid()) {
            sequence = GetClipboardSequenceNumber();
            return false;
        }
        // The system converts a CF_BITMAP into this format on request.
        HANDLE dib = GetClipboardData(CF_DIB);
        // Read after the data: rendering a copy made in an X program counts the number on, and
        // the content read is the rendered one. Held open, nobody else can change it meanwhile.
        sequence = GetClipboardSequenceNumber();
        if (!dib) return false;
        GlobalLockGuard lock(dib);
        if (!lock.valid()) return false;
        size = GlobalSize(dib);
        // Every program on the desktop waits while the clipboard is open: it is held only for
        // this copy, and the picture is decoded, shown and encoded after it is closed.
        copy.reset(new (std::nothrow) std::uint8_t[size ? size : 1]);
        if (!copy) {
            // No room for a second picture: read in place, as the only way left to save it.
            const std::optional<Picture> picture =
                ReadPackedDib(static_cast<const std::uint8_t*>(lock.get()), size);
            if (!picture) return false;
            use(*picture);
            return true;
        }
        std::memcpy(copy.get(), lock.get(), size);
    }
    const std::optional<Picture> picture = ReadPackedDib(copy.get(), size);
    if (!picture) return false;
    use(*picture);
    return true;
}

// CF_UNICODETEXT is the path itself; CF_TEXT is what programs that are not Unicode read, in
// the system's ANSI code page (a character it lacks shows as its default character there).
std::optional<std::uint32_t> Win32CaptureClipboard::PutText(const std::u16string& text, std::uint32_t expected) {
    const std::string ansi = AnsiFromText(text);
    if (!PutOnClipboard(owner_, {{CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t)},
                                 {CF_TEXT, ansi.c_str(), ansi.size() + 1}},
                        expected)) {
        return std::nullopt;
    }
    // Closing adds the converted text formats and counts on, so the counter is read after it.
    // Still the owner afterwards means nobody emptied the clipboard since: the counter is ours.
    const std::uint32_t written = GetClipboardSequenceNumber();
    if (GetClipboardOwner() != owner_) return std::nullopt;
    return written;
}
