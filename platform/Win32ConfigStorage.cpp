#include "platform/Win32ConfigStorage.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedHandle.h"
#include "platform/WideText.h"
#include <windows.h>
#include <algorithm>
#include <new>

namespace {

// Deletes the temporary file unless it has taken the target's place.
class TemporaryFile {
public:
    explicit TemporaryFile(const wchar_t* path) : path_(path) {}
    ~TemporaryFile() { if (!kept_) DeleteFileW(path_); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    void Keep() { kept_ = true; }

private:
    const wchar_t* path_;
    bool kept_ = false;
};

constexpr DWORD kChunk = 1u << 30;

// The folder part of path, as GetTempFileNameW wants it: "C:\dir\", "C:", or "." for a bare name.
std::u16string FolderOf(const std::u16string& path) {
    const size_t last = path.find_last_of(u"\\/:");
    return last == std::u16string::npos ? std::u16string(u".") : path.substr(0, last + 1);
}

bool WriteAndFlush(const wchar_t* path, const std::string& bytes) {
    ScopedHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    for (size_t done = 0; done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kChunk));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written != chunk) return false;
        done += written;
    }
    return FlushFileBuffers(file.get()) && CloseHandle(file.release());
}

}  // namespace

bool Win32ConfigStorage::Exists(const std::u16string& path) {
    // The same test as for the image files: * and ? are no patterns, a drive root exists.
    return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

std::string Win32ConfigStorage::ReadAll(const std::u16string& path) {
    // Readers may share the file; a writer may not change it under us.
    ScopedHandle file(CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0) return {};

    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return {};  // larger than memory: unreadable
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kChunk));
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr)) return {};
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

bool Win32ConfigStorage::ReplaceAll(const std::u16string& path, const std::string& bytes) {
    if (path.empty()) return false;
    // A read-only file is not to be replaced, and a folder cannot be: both are failures.
    const DWORD attributes = GetFileAttributesW(Wide(path));
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        return false;
    }

    // Creates the temporary file; fails when the folder does not exist (it is not created).
    wchar_t temporaryPath[MAX_PATH];
    if (!GetTempFileNameW(Wide(FolderOf(path)), L"yx", 0, temporaryPath)) return false;
    TemporaryFile temporary(temporaryPath);
    if (!WriteAndFlush(temporaryPath, bytes)) return false;
    if (!MoveFileExW(temporaryPath, Wide(path), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return false;
    temporary.Keep();
    return true;
}

bool Win32ConfigStorage::KeepCopy(const std::u16string& path, const std::u16string& copyPath) {
    if (GetFileAttributesW(Wide(copyPath)) != INVALID_FILE_ATTRIBUTES) return true;
    return CopyFileW(Wide(path), Wide(copyPath), TRUE) != FALSE;
}

void Win32ConfigStorage::ShowWriteFailure(const std::u16string& text, const std::u16string& title) {
    ShowMessageBox(nullptr, text, title, MB_OK);
}
