#include "platform/ClipboardPut.h"

#include <cstring>

#include "platform/ClipboardGuard.h"
#include "platform/ScopedHGlobal.h"

bool PutOnClipboard(HWND owner, UINT format, const void* bytes, std::size_t size) {
    ScopedHGlobal block(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block.get()) return false;
    {
        GlobalLockGuard lock(block.get());
        if (!lock.data()) return false;
        std::memcpy(lock.data(), bytes, size);
    }
    ClipboardGuard clipboard(owner);
    if (!clipboard.isOpen() || !EmptyClipboard()) return false;
    if (!SetClipboardData(format, block.get())) return false;
    block.release();  // the clipboard owns it now
    return true;
}
