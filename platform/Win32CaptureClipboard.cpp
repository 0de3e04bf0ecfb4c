#include "platform/Win32CaptureClipboard.h"

#include "capture/DibPicture.h"
#include "platform/ClipboardGuard.h"
#include "platform/ClipboardPut.h"
#include "platform/ScopedHGlobal.h"
#include "platform/WideText.h"

std::uint32_t Win32CaptureClipboard::SequenceNumber() { return GetClipboardSequenceNumber(); }

bool Win32CaptureClipboard::ReadBitmap(std::uint32_t& sequence, const std::function<void(const Picture&)>& use) {
    ClipboardGuard clipboard(owner_);
    if (!clipboard.isOpen()) {
        sequence = GetClipboardSequenceNumber();
        return false;
    }
    // The system converts a CF_BITMAP into this format on request. The block belongs to the
    // clipboard and is read where it lies, while the clipboard is open.
    HANDLE dib = GetClipboardData(CF_DIB);
    // Read after the data: rendering a copy made in an X program counts the number on, and the
    // content read is the rendered one. Held open, nobody else can change it meanwhile.
    sequence = GetClipboardSequenceNumber();
    if (!dib) return false;
    const SIZE_T size = GlobalSize(dib);
    GlobalLockGuard lock(dib);
    if (!lock.data()) return false;
    const std::optional<Picture> picture = ReadPackedDib(static_cast<const std::uint8_t*>(lock.data()), size);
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
