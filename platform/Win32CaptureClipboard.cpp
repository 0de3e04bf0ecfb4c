#include "platform/Win32CaptureClipboard.h"

#include "capture/BmpFromDib.h"
#include "platform/ClipboardGuard.h"
#include "platform/ClipboardPut.h"
#include "platform/ScopedHGlobal.h"

ImageBytes Win32CaptureClipboard::ReadBitmap() {
    ClipboardGuard clipboard(owner_);
    if (!clipboard.isOpen()) return {};
    // The system converts a CF_BITMAP into this format on request.
    HANDLE dib = GetClipboardData(CF_DIB);
    if (!dib) return {};
    const SIZE_T size = GlobalSize(dib);
    GlobalLockGuard lock(dib);
    if (!lock.data()) return {};
    return BmpFromPackedDib(static_cast<const std::uint8_t*>(lock.data()), size);
}

bool Win32CaptureClipboard::PutText(const std::string& text) {
    return PutOnClipboard(owner_, CF_TEXT, text.c_str(), text.size() + 1);
}
