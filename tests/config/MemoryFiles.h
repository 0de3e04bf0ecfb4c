/*
 * Keeps a file system in memory for tests: file contents keyed by path, folders as a separate set
 * of paths, and paths on which writes fail with the shared `failure` cause. Each operation reads
 * and changes these containers directly, so a test seeds them, runs its code, then checks `files`,
 * `writes` and `copies`.
 */
#pragma once
#include "files/Files.h"
#include <map>
#include <set>
#include <string>

// Files in memory. A write to an unwritable path fails with `failure` as its cause.
class MemoryFiles : public Files {
public:
    std::map<std::u16string, std::string> files;
    std::set<std::u16string> folders;
    std::set<std::u16string> unwritable;  // paths whose write fails, like a missing folder or a locked file
    FileError failure;                    // the cause a failed write or copy gives; none by default
    int writes = 0;                       // ReplaceAll calls, failed ones included
    int copies = 0;                       // KeepCopy calls

    bool Exists(const std::u16string& path) override { return files.count(path) || folders.count(path); }

    std::string ReadAll(const std::u16string& path) override {
        auto it = files.find(path);
        // A missing path reads as an empty string, the same as an empty file; Exists or SizeOf
        // tells them apart.
        return it == files.end() ? std::string() : it->second;
    }

    FileStatus MakeFolders(const std::u16string& path) override {
        folders.insert(path);
        return FileStatus::Done();
    }

    FileStatus WriteNewFile(const std::u16string& path, std::span<const std::uint8_t> bytes) override {
        // A folder at the path also counts as existing; otherwise the write goes through
        // ReplaceAll and so is counted in `writes`.
        if (Exists(path)) return FileStatus::Failed(failure);
        return ReplaceAll(path, bytes);
    }

    FileStatus ReplaceAll(const std::u16string& path, std::span<const std::uint8_t> bytes) override {
        // Counted before the checks, so a refused write still adds one.
        ++writes;
        if (path.empty() || folders.count(path) || unwritable.count(path)) return FileStatus::Failed(failure);
        files[path] = std::string(bytes.begin(), bytes.end());
        return FileStatus::Done();
    }

    FileStatus KeepCopy(const std::u16string& path, const std::u16string& copyPath) override {
        ++copies;
        // An existing copy is left as it is and reported done, so repeated calls keep the first
        // copy.
        if (Exists(copyPath)) return FileStatus::Done();
        if (!files.count(path) || unwritable.count(copyPath)) return FileStatus::Failed(failure);
        files[copyPath] = files[path];
        return FileStatus::Done();
    }

    std::optional<std::uint64_t> SizeOf(const std::u16string& path) override {
        const auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second.size();
    }

    FileStatus AppendTo(const std::u16string& path, std::span<const std::uint8_t> bytes) override {
        if (unwritable.count(path)) return FileStatus::Failed(failure);
        // A missing file is created; unlike ReplaceAll, this neither counts a write nor refuses
        // folder paths.
        files[path].append(bytes.begin(), bytes.end());
        return FileStatus::Done();
    }

    FileStatus MoveOver(const std::u16string& from, const std::u16string& to) override {
        const auto it = files.find(from);
        if (it == files.end() || unwritable.count(to)) return FileStatus::Failed(failure);
        files[to] = std::move(it->second);
        files.erase(from);
        return FileStatus::Done();
    }
};
