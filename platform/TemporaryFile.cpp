#include "platform/TemporaryFile.h"

#include "platform/LongPath.h"
#include "platform/WideText.h"

namespace {

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    }
    return true;
}

}  // namespace

bool IsTemporaryFileName(std::u16string_view name) {
    constexpr std::size_t kFixed = 2 + 4;  // "yx" and ".tmp"
    if (name.size() < kFixed + 1 || name.size() > kFixed + 4) return false;
    if (!EqualsIgnoringAsciiCase(name.substr(0, 2), u"yx")) return false;
    if (!EqualsIgnoringAsciiCase(name.substr(name.size() - 4), u".tmp")) return false;
    for (char16_t c : name.substr(2, name.size() - kFixed)) {
        if (!IsHexDigit(c)) return false;
    }
    return true;
}

NewTemporaryFile::NewTemporaryFile(const std::u16string& folder) : NewTemporaryFile(Create(folder)) {}

NewTemporaryFile::Created NewTemporaryFile::Create(const std::u16string& folder) {
    // Like GetTempFileName: the first free number from a varying start. Created here and kept
    // open, so no other process can take the name between its creation and the write.
    const unsigned start = (GetTickCount() ^ (GetCurrentProcessId() << 4)) & 0xFFFF;
    for (unsigned i = 0; i <= 0xFFFF; ++i) {
        const unsigned number = (start + i) & 0xFFFF;
        if (number == 0) continue;
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        const std::u16string name = {u'\\', u'y', u'x', kDigits[number >> 12], kDigits[(number >> 8) & 15],
                                     kDigits[(number >> 4) & 15], kDigits[number & 15]};
        const std::u16string path = folder + name + u".tmp";
        HANDLE file = CreateFileW(Wide(LongPath(path)), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return {path, file, ERROR_SUCCESS};
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return {std::u16string(), INVALID_HANDLE_VALUE, error};  // no such folder, no access, disk full
        }
    }
    return {std::u16string(), INVALID_HANDLE_VALUE, ERROR_FILE_EXISTS};
}

NewTemporaryFile::~NewTemporaryFile() {
    if (moved_ || path_.empty()) return;
    file_.reset();
    DeleteFileW(Wide(LongPath(path_)));
}

bool NewTemporaryFile::MoveTo(const std::u16string& target, bool replace) {
    if (!file_.valid()) return false;
    // The handle shares delete access, which is what a rename of an open file needs.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(Wide(LongPath(path_)), Wide(LongPath(target)), flags)) return false;
    moved_ = true;
    return CloseHandle(file_.release()) != FALSE;  // a failed close may have lost the last writes
}
