#include "platform/Win32Files.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>

#include "platform/LongPath.h"
#include "platform/ScopedHandle.h"
#include "platform/StaleTemporaryFiles.h"
#include "platform/SystemError.h"
#include "platform/TemporaryFile.h"
#include "platform/WideText.h"

namespace {

constexpr std::size_t kChunk = 1u << 30;

// The folder part of a path, without its final separator ("." for a bare name).
std::u16string FolderOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string(u".") : path.substr(0, slash);
}

DWORD AttributesOf(const std::u16string& path) { return GetFileAttributesW(Wide(LongPath(path))); }

bool IsFolder(const std::u16string& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileStatus WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const DWORD chunk = DWORD(std::min(bytes.size() - done, kChunk));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return FileStatus::Failed(LastSystemError());
        if (written == 0) return FileStatus::Failed();  // no progress, and the system gave no reason
        done += written;
    }
    return FileStatus::Done();
}

enum class Placing {
    kNew,      // a new file: an existing one is never replaced
    kDurably,  // replaces the file, with its bytes on the disk before they take its place
};

// The one way a file is written: all its bytes or nothing at all.
FileStatus WriteAtomically(const std::u16string& path, std::span<const std::uint8_t> bytes, Placing placing) {
    NewTemporaryFile temporary(FolderOf(path));
    if (!temporary.valid()) return FileStatus::Failed(SystemError(temporary.error()));
    if (FileStatus written = WriteAll(temporary.get(), bytes); !written) return written;
    if (placing == Placing::kDurably && !FlushFileBuffers(temporary.get())) return FileStatus::Failed(LastSystemError());
    if (!temporary.MoveTo(path, placing == Placing::kDurably)) return FileStatus::Failed(LastSystemError());
    return FileStatus::Done();
}

}  // namespace

bool Win32Files::Exists(const std::u16string& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

std::string Win32Files::ReadAll(const std::u16string& path) {
    // Readers may share the file; a writer may not change it under us.
    ScopedHandle file(CreateFileW(Wide(LongPath(path)), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0) return {};

    std::string bytes;
    try {
        bytes.resize(std::size_t(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return {};  // larger than memory: unreadable
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min(bytes.size() - done, kChunk));
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr)) return {};
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

FileStatus Win32Files::MakeFolders(const std::u16string& path) {
    // Folders that are there already, drive roots among them, fail to be created and are no
    // failure. The first one that is missing afterwards is why the path is.
    std::optional<FileError> cause;
    for (const std::u16string& folder : FoldersAlong(path)) {
        if (CreateDirectoryW(Wide(LongPath(folder)), nullptr)) continue;
        const DWORD error = GetLastError();
        if (!cause && !IsFolder(folder)) cause = SystemError(error);
    }
    if (IsFolder(path)) return FileStatus::Done();
    return FileStatus::Failed(cause.value_or(FileError{}));
}

FileStatus Win32Files::WriteNewFile(const std::u16string& path, std::span<const std::uint8_t> bytes) {
    // A save killed half-way leaves its temporary file; the next write into the folder takes it.
    RemoveStaleTemporaryFiles(FolderOf(path));
    return WriteAtomically(path, bytes, Placing::kNew);
}

FileStatus Win32Files::ReplaceAll(const std::u16string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty()) return FileStatus::Failed();
    // A read-only file is not to be replaced, and a folder cannot be: both are refused as
    // Windows refuses them, with access denied.
    const DWORD attributes = AttributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        return FileStatus::Failed(SystemError(ERROR_ACCESS_DENIED));
    }
    return WriteAtomically(path, bytes, Placing::kDurably);
}

FileStatus Win32Files::KeepCopy(const std::u16string& path, const std::u16string& copyPath) {
    if (Exists(copyPath)) return FileStatus::Done();
    if (!CopyFileW(Wide(LongPath(path)), Wide(LongPath(copyPath)), TRUE)) return FileStatus::Failed(LastSystemError());
    return FileStatus::Done();
}
