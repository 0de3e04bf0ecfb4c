#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureClipboard.h"
#include "platform/ScopedHGlobal.h"

// One format's data for the clipboard.
struct ClipboardItem {
    UINT format;
    const void* bytes;
    std::size_t size;
};

// A block made for the clipboard, with the format it is set as.
struct ClipboardBlock {
    UINT format;
    ScopedHGlobal block;
};

// A movable block holding a copy of the bytes; its get() is null when memory ran out.
ScopedHGlobal BlockWith(const void* bytes, std::size_t size);

// Replaces the clipboard's content with copies of the items, put in one opening (so a reader
// sees all of them or the old content), owned by owner. With `expected`, only while the change
// counter is still that number: checked with the clipboard held open, so nothing can be copied
// between the check and the write.
bool PutOnClipboard(HWND owner, std::initializer_list<ClipboardItem> items,
                    std::optional<std::uint32_t> expected = std::nullopt);

inline bool PutOnClipboard(HWND owner, UINT format, const void* bytes, std::size_t size) {
    return PutOnClipboard(owner, {ClipboardItem{format, bytes, size}});
}

// The path of a saved file as text (CF_UNICODETEXT, and CF_TEXT in the ANSI code page), and
// with `withPicture` in the same opening: the picture on the clipboard now (its CF_DIB and, when
// the program that copied it gave one, its PNG, which keeps alpha), the file as CF_HDROP with
// "Preferred DropEffect" copy, and the mark of the program's own put. Only while the counter is
// still `expected`. The counter after the write; nothing when it was not put or another
// program replaced it at once.
std::optional<std::uint32_t> PutSavedPath(HWND owner, const std::u16string& path, bool withPicture, std::uint32_t expected);

// Private contents (ExcludeClipboardContentFromMonitorProcessing, CanIncludeInClipboardHistory
// = 0) and the program's own puts; `sequence` gets the counter of the content looked at.
ContentMarks ReadContentMarks(HWND owner, std::uint32_t& sequence);
