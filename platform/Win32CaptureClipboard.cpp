#include "platform/Win32CaptureClipboard.h"

#include <shlobj.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "picture/DibPicture.h"
#include "platform/ClipboardGuard.h"
#include "platform/ClipboardPut.h"
#include "platform/ScopedHGlobal.h"
#include "platform/WideText.h"

namespace {

// Registered by every copy of the program under this name, so copies in other folders know
// each other's puts; it holds the saved file's full path.
const wchar_t* const kOwnPutFormat = L"YingxiaSavedFile";

// Of the open clipboard: a private content (ExcludeClipboardContentFromMonitorProcessing, or
// CanIncludeInClipboardHistory = 0), or a copy of this program's own put.
bool LeftAloneContent() {
    if (IsClipboardFormatAvailable(RegisterClipboardFormatW(kOwnPutFormat))) return true;
    if (IsClipboardFormatAvailable(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"))) return true;
    const UINT history = RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
    if (!IsClipboardFormatAvailable(history)) return false;
    const HANDLE data = GetClipboardData(history);
    if (!data || GlobalSize(data) < sizeof(DWORD)) return false;
    GlobalLockGuard lock(data);
    DWORD allowed = 1;
    if (lock.valid()) std::memcpy(&allowed, lock.get(), sizeof allowed);
    return allowed == 0;
}

struct FormatBlock {
    UINT format;
    ScopedHGlobal block;
};

// A copy of a format of the open clipboard's content, when it has that format.
void CopyFormat(UINT format, std::vector<FormatBlock>& blocks) {
    if (!format || !IsClipboardFormatAvailable(format)) return;
    const HANDLE data = GetClipboardData(format);
    if (!data) return;
    GlobalLockGuard lock(data);
    if (!lock.valid()) return;
    ScopedHGlobal copy = BlockWith(lock.get(), GlobalSize(data));
    if (copy.valid()) blocks.push_back({format, std::move(copy)});
}

// A DROPFILES list of the one path, wide, ended by an empty name.
ScopedHGlobal FileListBlock(const std::u16string& path) {
    std::vector<std::uint8_t> list(sizeof(DROPFILES) + (path.size() + 2) * sizeof(char16_t), 0);
    DROPFILES head{};
    head.pFiles = sizeof(DROPFILES);
    head.fWide = TRUE;
    std::memcpy(list.data(), &head, sizeof head);
    std::memcpy(list.data() + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(char16_t));
    return BlockWith(list.data(), list.size());
}

// The path of a saved file as text (CF_UNICODETEXT, and CF_TEXT in the ANSI code page), and
// with `withPicture` in the same opening: the picture on the clipboard now (its CF_DIB and, when
// the program that copied it gave one, its PNG, which keeps alpha), the file as CF_HDROP with
// "Preferred DropEffect" copy, and the mark of the program's own put. Only while the counter is
// still `expected`.
std::optional<std::uint32_t> PutSavedPath(HWND owner, const std::u16string& path, bool withPicture, std::uint32_t expected) {
    const std::string ansi = AnsiFromText(path);
    const std::size_t wideSize = (path.size() + 1) * sizeof(char16_t);
    std::vector<FormatBlock> blocks;
    blocks.push_back({CF_UNICODETEXT, BlockWith(path.c_str(), wideSize)});
    blocks.push_back({CF_TEXT, BlockWith(ansi.c_str(), ansi.size() + 1)});
    if (withPicture) {
        const DWORD copy = DROPEFFECT_COPY;
        blocks.push_back({CF_HDROP, FileListBlock(path)});
        blocks.push_back({RegisterClipboardFormatW(L"Preferred DropEffect"), BlockWith(&copy, sizeof copy)});
        blocks.push_back({RegisterClipboardFormatW(kOwnPutFormat), BlockWith(path.c_str(), wideSize)});
    }
    for (const FormatBlock& item : blocks)
        if (!item.block.valid()) return std::nullopt;
    {
        ClipboardGuard clipboard(owner);
        if (!clipboard.valid() || GetClipboardSequenceNumber() != expected) return std::nullopt;
        // Copied here, after the check: the content is still the picture that was saved, and
        // emptying the clipboard frees the original, so two copies never live for long.
        if (withPicture) {
            CopyFormat(CF_DIB, blocks);
            CopyFormat(RegisterClipboardFormatW(L"PNG"), blocks);
        }
        if (!EmptyClipboard()) return std::nullopt;
        for (FormatBlock& item : blocks)
            if (!HandOver(item.format, item.block)) return std::nullopt;
    }
    // Closing adds the converted formats and counts on, so the counter is read after it.
    // Still the owner afterwards means nobody emptied the clipboard since: the counter is ours.
    const std::uint32_t written = GetClipboardSequenceNumber();
    if (GetClipboardOwner() != owner) return std::nullopt;
    return written;
}

}  // namespace

std::uint32_t Win32CaptureClipboard::SequenceNumber() { return GetClipboardSequenceNumber(); }

namespace {

// The bitmap's bytes copied out of the clipboard, read as a packed DIB.
class CopiedDib : public CopiedPicture {
public:
    CopiedDib(std::unique_ptr<std::uint8_t[]> bytes, const Picture& picture)
        : bytes_(std::move(bytes)), picture_(picture) {}
    const Picture& picture() const override { return picture_; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    Picture picture_;
};

}  // namespace

// Every program on the desktop waits while the clipboard is open: it is held only for the copy.
// The picture is decoded, looked at and encoded after the clipboard is closed.
ClipboardCopy Win32CaptureClipboard::CopyOut(const std::function<void(const Picture&)>& useInPlace) {
    ClipboardCopy copy;
    ClipboardGuard clipboard(owner_);
    if (!clipboard.valid() || LeftAloneContent()) {
        copy.sequence = GetClipboardSequenceNumber();
        if (clipboard.valid()) copy.outcome = ClipboardRead::LeftAlone;
        return copy;
    }
    // The system converts a CF_BITMAP into this format on request.
    HANDLE dib = GetClipboardData(CF_DIB);
    // Read after the data: rendering a copy made in an X program counts the number on, and the
    // content read is the rendered one. Held open, nobody else can change it meanwhile.
    copy.sequence = GetClipboardSequenceNumber();
    if (!dib) return copy;
    GlobalLockGuard lock(dib);
    if (!lock.valid()) return copy;
    const std::size_t size = GlobalSize(dib);
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size ? size : 1]);
    // With no room for a second picture the bitmap is used in place, the clipboard open
    // meanwhile, as the only way left to save it.
    const std::uint8_t* source = static_cast<const std::uint8_t*>(lock.get());
    if (bytes) std::memcpy(bytes.get(), source, size);
    // A malformed bitmap is handed over too, without pixels: the save says once that it cannot
    // be converted, as for any damaged picture, instead of dropping it without a word.
    const DibReading reading = ReadPackedDib(bytes ? bytes.get() : source, size);
    copy.outcome = ClipboardRead::Picture;
    copy.fault = std::u16string(DibFaultText(reading.fault).begin(), DibFaultText(reading.fault).end());
    if (bytes) copy.picture = std::make_unique<CopiedDib>(std::move(bytes), reading.picture);
    else useInPlace(reading.picture);
    return copy;
}

// CF_UNICODETEXT is the path itself; CF_TEXT is what programs that are not Unicode read, in
// the system's ANSI code page (a character it lacks shows as its default character there).
std::optional<std::uint32_t> Win32CaptureClipboard::PutText(const std::u16string& text, std::uint32_t expected) {
    return PutSavedPath(owner_, text, false, expected);
}

std::optional<std::uint32_t> Win32CaptureClipboard::PutPathAndPicture(const std::u16string& path, std::uint32_t expected) {
    return PutSavedPath(owner_, path, true, expected);
}
