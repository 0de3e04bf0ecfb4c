#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

// One format's data for the clipboard.
struct ClipboardItem {
    UINT format;
    const void* bytes;
    std::size_t size;
};

// Replaces the clipboard's content with copies of the items, put in one opening (so a reader
// sees all of them or the old content), owned by owner. With `expected`, only while the change
// counter is still that number: checked with the clipboard held open, so nothing can be copied
// between the check and the write.
bool PutOnClipboard(HWND owner, std::initializer_list<ClipboardItem> items,
                    std::optional<std::uint32_t> expected = std::nullopt);

inline bool PutOnClipboard(HWND owner, UINT format, const void* bytes, std::size_t size) {
    return PutOnClipboard(owner, {ClipboardItem{format, bytes, size}});
}
