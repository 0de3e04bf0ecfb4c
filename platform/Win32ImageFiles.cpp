#include "platform/Win32ImageFiles.h"

#include <windows.h>

#include <algorithm>

#include "platform/ScopedHandle.h"
#include "platform/WideText.h"

namespace {

// The folder part of a path, with its final backslash ("" for a bare name).
std::u16string FolderOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u'\\');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

bool WriteAll(HANDLE file, const ImageBytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

// GetFileAttributesW rather than a search: a search never finds a drive root ("D:" would be
// reported missing on every save) and treats "*" and "?" as patterns.
bool Win32ImageFiles::Exists(const std::u16string& path) {
    return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

bool Win32ImageFiles::WriteNewFile(const std::u16string& path, const ImageBytes& bytes) {
    const std::u16string folder = FolderOf(path);
    wchar_t temporary[MAX_PATH];
    // Creates an empty file of a new name, e.g. "yx1F3A.tmp", in the target folder.
    if (!GetTempFileNameW(folder.empty() ? L"." : Wide(folder), L"yx", 0, temporary)) return false;

    ScopedHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool written = file.valid() && WriteAll(file.get(), bytes);
    const bool closed = file.close();
    if (written && closed && MoveFileExW(temporary, Wide(path), MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileW(temporary);
    return false;
}
