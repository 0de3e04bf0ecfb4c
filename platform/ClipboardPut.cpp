#include "platform/ClipboardPut.h"

#include <cstring>
#include <vector>

#include "platform/ClipboardGuard.h"
#include "platform/ScopedHGlobal.h"

bool PutOnClipboard(HWND owner, std::initializer_list<ClipboardItem> items, std::optional<std::uint32_t> expected) {
    std::vector<ScopedHGlobal> blocks;
    for (const ClipboardItem& item : items) {
        ScopedHGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, item.size));
        if (!block.valid()) return false;
        {
            GlobalLockGuard lock(block.get());
            if (!lock.valid()) return false;
            std::memcpy(lock.get(), item.bytes, item.size);
        }
        blocks.push_back(std::move(block));
    }
    ClipboardGuard clipboard(owner);
    if (!clipboard.valid()) return false;
    if (expected && GetClipboardSequenceNumber() != *expected) return false;
    if (!EmptyClipboard()) return false;
    auto block = blocks.begin();
    for (const ClipboardItem& item : items) {
        if (!SetClipboardData(item.format, block->get())) return false;
        block->release();  // the clipboard owns it now
        ++block;
    }
    return true;
}
