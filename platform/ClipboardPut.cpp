/*
 * Puts data on the clipboard in one opening. Each item's bytes are first copied into its own
 * movable block. Then the clipboard is opened, checked against the expected change counter and
 * emptied. Only after that is each block handed over to its format.
 */
#include "platform/ClipboardPut.h"

#include <cstring>
#include <vector>

#include "platform/ClipboardGuard.h"
#include "platform/ScopedHGlobal.h"

ScopedHGlobal BlockWith(const void* bytes, std::size_t size) {
    ScopedHGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    if (!block.valid()) return block;
    GlobalLockGuard lock(block.get());
    // Returning an empty holder frees the new block when it cannot be locked.
    if (!lock.valid()) return {};
    std::memcpy(lock.get(), bytes, size);
    return block;
}

bool PutOnClipboard(HWND owner, std::initializer_list<ClipboardItem> items, std::optional<std::uint32_t> expected) {
    std::vector<ScopedHGlobal> blocks;
    for (const ClipboardItem& item : items) {
        blocks.push_back(BlockWith(item.bytes, item.size));
        // All blocks are made before the clipboard opens, so running out of memory leaves the old
        // content untouched.
        if (!blocks.back().valid()) return false;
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
    // The counter is checked before EmptyClipboard, which would change it.
    if (expected && GetClipboardSequenceNumber() != *expected) return false;
    return EmptyClipboard() && put();
}
