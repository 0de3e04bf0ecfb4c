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
    return ReplaceClipboard(owner, expected, [&] {
        auto block = blocks.begin();
        for (const ClipboardItem& item : items)
            if (!HandOver(item.format, *block++)) return false;
        return true;
    });
}

bool ReplaceClipboard(HWND owner, std::optional<std::uint32_t> expected, const std::function<bool()>& put) {
    ClipboardGuard clipboard(owner);
    if (!clipboard.valid()) return false;
    if (expected && GetClipboardSequenceNumber() != *expected) return false;
    return EmptyClipboard() && put();
}
