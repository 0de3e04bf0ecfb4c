#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/ScopedHGlobal.h"

// Opens the clipboard for owner and empties it, then runs put, which hands over what it sets
// (HandOver). With `expected`, only while the change counter is still that number: checked with
// the clipboard held open, so nothing can be copied between the check and the write. False when
// the clipboard could not be opened or emptied, was changed, or put failed.
bool ReplaceClipboard(HWND owner, std::optional<std::uint32_t> expected, const std::function<bool()>& put);

// Sets one format's data from a held handle (a global block, a bitmap); the clipboard owns it
// from then on, so the holder lets it go. False, and the handle still held, when refused.
template <typename Handle>
bool HandOver(UINT format, Handle& handle) {
    if (!SetClipboardData(format, handle.get())) return false;
    handle.release();
    return true;
}

// A movable block holding a copy of the bytes; not valid when memory ran out.
ScopedHGlobal BlockWith(const void* bytes, std::size_t size);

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
