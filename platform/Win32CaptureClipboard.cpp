#include "platform/Win32CaptureClipboard.h"

#include <cstring>

#include "capture/BmpFromDib.h"
#include "platform/ClipboardGuard.h"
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
    ScopedHGlobal block(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block.get()) return false;
    {
        GlobalLockGuard lock(block.get());
        if (!lock.data()) return false;
        std::memcpy(lock.data(), text.c_str(), text.size() + 1);
    }
    ClipboardGuard clipboard(owner_);
    if (!clipboard.isOpen() || !EmptyClipboard()) return false;
    if (!SetClipboardData(CF_TEXT, block.get())) return false;
    block.release();  // the clipboard owns it now
    return true;
}
