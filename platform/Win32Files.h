#pragma once
#include "files/Files.h"

// The file system on Win32, at any path length, each failure with the system's reason.
// Every writer goes through one temporary file ("yx" + hex + ".tmp", platform/TemporaryFile.h) in
// the target's folder that takes the target's name only once every byte is in it, so a failed
// write never leaves a partial file. A new picture never replaces a file; System.ini replaces
// the old one, after its bytes were flushed to the disk. Before each new file is written, the
// temporary files that a killed run left in its folder are removed.
class Win32Files : public Files {
public:
    // GetFileAttributesW rather than a search: a search never finds a drive root ("D:" would be
    // reported missing on every save) and treats "*" and "?" as patterns.
    bool Exists(const std::u16string& path) override;
    std::string ReadAll(const std::u16string& path) override;
    FileStatus MakeFolders(const std::u16string& path) override;
    FileStatus WriteNewFile(const std::u16string& path, std::span<const std::uint8_t> bytes) override;
    std::unique_ptr<NewFileWriter> StartNewFile(const std::u16string& folder) override;
    FileStatus ReplaceAll(const std::u16string& path, std::span<const std::uint8_t> bytes) override;
    FileStatus KeepCopy(const std::u16string& path, const std::u16string& copyPath) override;
    std::optional<std::uint64_t> SizeOf(const std::u16string& path) override;
    FileStatus AppendTo(const std::u16string& path, std::span<const std::uint8_t> bytes) override;
    FileStatus MoveOver(const std::u16string& from, const std::u16string& to) override;
};
