#include "platform/Win32CaptureClipboard.h"

#include "capture/DibPicture.h"
#include "platform/ClipboardGuard.h"
#include "platform/ClipboardPut.h"
#include "platform/ScopedHGlobal.h"
#include "platform/WideText.h"

bool Win32CaptureClipboard::ReadBitmap(const std::function<void(const Picture&)>& use) {
    ClipboardGuard clipboard(owner_);
    if (!clipboard.isOpen()) return false;
    // The system converts a CF_BITMAP into this format on request. The block belongs to the
    // clipboard and is read where it lies, while the clipboard is open.
    HANDLE dib = GetClipboardData(CF_DIB);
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
bool Win32CaptureClipboard::PutText(const std::u16string& text) {
    const std::string ansi = AnsiFromText(text);
    return PutOnClipboard(owner_, {{CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t)},
                                   {CF_TEXT, ansi.c_str(), ansi.size() + 1}});
}
