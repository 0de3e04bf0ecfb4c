#pragma once
#include <windows.h>

#include <cstddef>
#include <initializer_list>

// One format's data for the clipboard.
struct ClipboardItem {
    UINT format;
    const void* bytes;
    std::size_t size;
};

// Replaces the clipboard's content with copies of the items, put in one opening (so a reader
// sees all of them or the old content), owned by owner.
bool PutOnClipboard(HWND owner, std::initializer_list<ClipboardItem> items);

inline bool PutOnClipboard(HWND owner, UINT format, const void* bytes, std::size_t size) {
    return PutOnClipboard(owner, {ClipboardItem{format, bytes, size}});
}
