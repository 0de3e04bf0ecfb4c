#include "platform/ClipboardPut.h"

#include <shlobj.h>

#include <cstring>

#include "platform/ClipboardGuard.h"
#include "platform/WideText.h"

namespace {

// Registered by every copy of the program under this name, so copies in other folders know
// each other's puts; it holds the saved file's full path.
const wchar_t* const kOwnPutFormat = L"YingxiaSavedFile";

// Empties the open clipboard and hands it the blocks.
bool ReplaceContent(std::vector<ClipboardBlock>& blocks) {
    if (!EmptyClipboard()) return false;
    for (ClipboardBlock& item : blocks) {
        if (!SetClipboardData(item.format, item.block.get())) return false;
        item.block.release();  // the clipboard owns it now
    }
    return true;
}

// A copy of a format of the open clipboard's content, when it has that format.
void CopyFormat(UINT format, std::vector<ClipboardBlock>& blocks) {
    if (!format || !IsClipboardFormatAvailable(format)) return;
    const HANDLE data = GetClipboardData(format);
    if (!data) return;
    GlobalLockGuard lock(data);
    if (!lock.data()) return;
    ScopedHGlobal copy = BlockWith(lock.data(), GlobalSize(data));
    if (copy.get()) blocks.push_back({format, std::move(copy)});
}

// A DROPFILES list of the one path, wide, ended by an empty name.
ScopedHGlobal FileListBlock(const std::u16string& path) {
    const std::size_t size = sizeof(DROPFILES) + (path.size() + 2) * sizeof(char16_t);
    ScopedHGlobal block(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block.get()) return block;
    GlobalLockGuard lock(block.get());
    if (!lock.data()) return {};
    auto* list = static_cast<DROPFILES*>(lock.data());
    list->pFiles = sizeof(DROPFILES);
    list->fWide = TRUE;
    std::memcpy(static_cast<char*>(lock.data()) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(char16_t));
    return block;
}

bool AllMade(const std::vector<ClipboardBlock>& blocks) {
    for (const ClipboardBlock& item : blocks)
        if (!item.block.get()) return false;
    return true;
}

}  // namespace

ScopedHGlobal BlockWith(const void* bytes, std::size_t size) {
    ScopedHGlobal block(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block.get()) return block;
    GlobalLockGuard lock(block.get());
    if (!lock.data()) return {};
    std::memcpy(lock.data(), bytes, size);
    return block;
}

bool PutOnClipboard(HWND owner, std::initializer_list<ClipboardItem> items, std::optional<std::uint32_t> expected) {
    std::vector<ClipboardBlock> blocks;
    for (const ClipboardItem& item : items) blocks.push_back({item.format, BlockWith(item.bytes, item.size)});
    if (!AllMade(blocks)) return false;
    ClipboardGuard clipboard(owner);
    if (!clipboard.isOpen()) return false;
    if (expected && GetClipboardSequenceNumber() != *expected) return false;
    return ReplaceContent(blocks);
}

std::optional<std::uint32_t> PutSavedPath(HWND owner, const std::u16string& path, bool withPicture, std::uint32_t expected) {
    const std::string ansi = AnsiFromText(path);
    const std::size_t wideSize = (path.size() + 1) * sizeof(char16_t);
    std::vector<ClipboardBlock> blocks;
    blocks.push_back({CF_UNICODETEXT, BlockWith(path.c_str(), wideSize)});
    blocks.push_back({CF_TEXT, BlockWith(ansi.c_str(), ansi.size() + 1)});
    if (withPicture) {
        const DWORD copy = DROPEFFECT_COPY;
        blocks.push_back({CF_HDROP, FileListBlock(path)});
        blocks.push_back({RegisterClipboardFormatW(L"Preferred DropEffect"), BlockWith(&copy, sizeof copy)});
        blocks.push_back({RegisterClipboardFormatW(kOwnPutFormat), BlockWith(path.c_str(), wideSize)});
    }
    if (!AllMade(blocks)) return std::nullopt;
    {
        ClipboardGuard clipboard(owner);
        if (!clipboard.isOpen() || GetClipboardSequenceNumber() != expected) return std::nullopt;
        // The picture's copy exists only for this opening: emptying frees the original.
        if (withPicture) {
            CopyFormat(CF_DIB, blocks);
            CopyFormat(RegisterClipboardFormatW(L"PNG"), blocks);
        }
        if (!ReplaceContent(blocks)) return std::nullopt;
    }
    // Closing adds the converted formats and counts on, so the counter is read after it.
    // Still the owner afterwards means nobody emptied the clipboard since: the counter is ours.
    const std::uint32_t written = GetClipboardSequenceNumber();
    if (GetClipboardOwner() != owner) return std::nullopt;
    return written;
}

ContentMarks ReadContentMarks(HWND owner, std::uint32_t& sequence) {
    ContentMarks marks;
    ClipboardGuard clipboard(owner);
    sequence = GetClipboardSequenceNumber();
    if (!clipboard.isOpen()) return marks;
    marks.ownPut = IsClipboardFormatAvailable(RegisterClipboardFormatW(kOwnPutFormat)) != FALSE;
    marks.keepOut = IsClipboardFormatAvailable(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing")) != FALSE;
    const UINT history = RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
    if (!marks.keepOut && IsClipboardFormatAvailable(history)) {
        if (const HANDLE data = GetClipboardData(history); data && GlobalSize(data) >= sizeof(DWORD)) {
            GlobalLockGuard lock(data);
            DWORD allowed = 1;
            if (lock.data()) std::memcpy(&allowed, lock.data(), sizeof allowed);
            marks.keepOut = allowed == 0;
        }
    }
    return marks;
}
