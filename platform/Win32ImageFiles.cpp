#include "platform/Win32ImageFiles.h"

#include <windows.h>

#include <algorithm>

#include "platform/ScopedHandle.h"

namespace {

// The folder part of a path, with its final backslash ("" for a bare name).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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

// GetFileAttributesA rather than a search: a search never finds a drive root ("D:" would be
// reported missing on every save) and treats "*" and "?" as patterns.
bool Win32ImageFiles::Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32ImageFiles::WriteNewFile(const std::string& path, const ImageBytes& bytes) {
    const std::string folder = FolderOf(path);
    char temporary[MAX_PATH];
    // Creates an empty file of a new name, e.g. "yx1F3A.tmp", in the target folder.
    if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "yx", 0, temporary)) return false;

    ScopedHandle file(CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool written = file.valid() && WriteAll(file.get(), bytes);
    const bool closed = file.close();
    if (written && closed && MoveFileExA(temporary, path.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileA(temporary);
    return false;
}
