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

// Replaces the file at path by the bytes, all or nothing: they are on the disk before they take
// its place.
FileStatus ReplaceDurably(const std::u16string& path, std::span<const std::uint8_t> bytes) {
    NewTemporaryFile temporary(FolderOf(path));
    if (!temporary.valid()) return FileStatus::Failed(SystemError(temporary.error()));
    if (FileStatus written = WriteAll(temporary.get(), bytes); !written) return written;
    if (!FlushFileBuffers(temporary.get())) return FileStatus::Failed(LastSystemError());
    if (!temporary.MoveTo(path, true)) return FileStatus::Failed(LastSystemError());
    return FileStatus::Done();
}

// A new file's bytes straight into a temporary file in its folder, named once complete.
class Win32NewFile : public NewFileWriter {
public:
    explicit Win32NewFile(const std::u16string& folder) : temporary_(std::in_place, folder) {
        if (!temporary_->valid()) status_ = FileStatus::Failed(SystemError(temporary_->error()));
    }
    bool Append(std::span<const std::uint8_t> bytes) override {
        if (status_ && temporary_) status_ = WriteAll(temporary_->get(), bytes);  // nothing after Finish
        return status_.done && temporary_;
    }
    FileStatus Finish(const std::u16string& path) override {
        if (!temporary_) return FileStatus::Failed(SystemError(ERROR_INVALID_HANDLE));  // finished before
        if (status_ && !temporary_->MoveTo(path)) status_ = FileStatus::Failed(LastSystemError());
        temporary_.reset();  // a failed one is removed now, not when the writer goes
        return status_;
    }

private:
    std::optional<NewTemporaryFile> temporary_;
    FileStatus status_ = FileStatus::Done();
};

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
    const std::unique_ptr<NewFileWriter> file = StartNewFile(FolderOf(path));
    file->Append(bytes);
    return file->Finish(path);
}

std::unique_ptr<NewFileWriter> Win32Files::StartNewFile(const std::u16string& folder) {
    // A save killed half-way leaves its temporary file; the next new file in the folder takes it.
    RemoveStaleTemporaryFiles(folder);
    return std::make_unique<Win32NewFile>(folder);
}

FileStatus Win32Files::ReplaceAll(const std::u16string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty()) return FileStatus::Failed();
    // A read-only file is not to be replaced, and a folder cannot be: both are refused as
    // Windows refuses them, with access denied.
    const DWORD attributes = AttributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        return FileStatus::Failed(SystemError(ERROR_ACCESS_DENIED));
    }
    return ReplaceDurably(path, bytes);
}

FileStatus Win32Files::KeepCopy(const std::u16string& path, const std::u16string& copyPath) {
    if (Exists(copyPath)) return FileStatus::Done();
    if (!CopyFileW(Wide(LongPath(path)), Wide(LongPath(copyPath)), TRUE)) return FileStatus::Failed(LastSystemError());
    return FileStatus::Done();
}

std::optional<std::uint64_t> Win32Files::SizeOf(const std::u16string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(LongPath(path)), GetFileExInfoStandard, &data)) return std::nullopt;
    return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Shared for reading, so a user may open the log while the program writes to it.
FileStatus Win32Files::AppendTo(const std::u16string& path, std::span<const std::uint8_t> bytes) {
    ScopedHandle file(CreateFileW(Wide(LongPath(path)), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return FileStatus::Failed(LastSystemError());
    return WriteAll(file.get(), bytes);
}

FileStatus Win32Files::MoveOver(const std::u16string& from, const std::u16string& to) {
    if (!MoveFileExW(Wide(LongPath(from)), Wide(LongPath(to)), MOVEFILE_REPLACE_EXISTING)) return FileStatus::Failed(LastSystemError());
    return FileStatus::Done();
}
