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
    return PutSavedPath(owner_, text, false, expected);
}

std::optional<std::uint32_t> Win32CaptureClipboard::PutPathAndPicture(const std::u16string& path, std::uint32_t expected) {
    return PutSavedPath(owner_, path, true, expected);
}

ContentMarks Win32CaptureClipboard::ReadMarks(std::uint32_t& sequence) { return ReadContentMarks(owner_, sequence); }
