#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileError.h"

// A new file written piece by piece: its bytes go to a temporary file in its folder, which takes
// the final name only once complete, so no partial file ever carries that name. Dropped
// unfinished, it leaves nothing behind.
class NewFileWriter {
public:
    virtual ~NewFileWriter() = default;
    // Adds bytes at the end; false once a piece failed. After a failure further pieces are
    // ignored and Finish reports why.
    virtual bool Append(std::span<const std::uint8_t> bytes) = 0;
    // Gives the file its full path, in the folder it was started in. Fails when the name is
    // taken or a piece failed; then no file of that name and no temporary file is left.
    virtual FileStatus Finish(const std::u16string& path) = 0;
};

// The file system as the program uses it: the saved pictures and System.ini. Paths are full
// paths of any length (or relative to the current folder); contents are bytes.
class Files {
public:
    virtual ~Files() = default;

    // True when a file or folder of exactly that name exists, a drive root included; "*" and
    // "?" are no patterns.
    virtual bool Exists(const std::u16string& path) = 0;

    // The whole file, read while other writers are denied; empty if it cannot be read.
    virtual std::string ReadAll(const std::u16string& path) = 0;

    // Creates every folder along the path, in the order of FoldersAlong. Done when the path
    // is a folder afterwards; otherwise the cause is the first folder that could not be made.
    virtual FileStatus MakeFolders(const std::u16string& path) = 0;

    // Creates the file with the bytes as its whole content. Fails when the name is taken; on
    // failure no file of that name, and no partial file, is left behind.
    virtual FileStatus WriteNewFile(const std::u16string& path, std::span<const std::uint8_t> bytes) = 0;

    // Starts a new file in the folder (a full path), to be written while its bytes are made.
    // By default the bytes wait in memory and Finish writes them with WriteNewFile.
    virtual std::unique_ptr<NewFileWriter> StartNewFile(const std::u16string& folder);

    // Replaces the file at path by the bytes, all or nothing, and makes them survive a power
    // cut before they take its place. On failure the old file is intact. A missing folder (never
    // created here), a read-only file or a folder at path fail.
    virtual FileStatus ReplaceAll(const std::u16string& path, std::span<const std::uint8_t> bytes) = 0;

    // Copies the file at path to copyPath, unless something is already at copyPath (an older
    // copy stays as it is). Done when copyPath holds a file afterwards.
    virtual FileStatus KeepCopy(const std::u16string& path, const std::u16string& copyPath) = 0;

    // For a log. The size of the file at path; nothing when there is none.
    virtual std::optional<std::uint64_t> SizeOf(const std::u16string& path);
    // Adds the bytes at the end of the file at path, creating it when it is missing.
    virtual FileStatus AppendTo(const std::u16string& path, std::span<const std::uint8_t> bytes);
    // Moves the file at `from` to `to`, replacing what is there.
    virtual FileStatus MoveOver(const std::u16string& from, const std::u16string& to);
};

// The folders MakeFolders creates, shortest first: each prefix of the path that ends in "\" or
// "/", with a "\" appended to the path if it ends in neither.
std::vector<std::u16string> FoldersAlong(const std::u16string& path);

// The first of the names name(first), name(first + 1), ..., name(last) that nothing is at; nullopt
// when every one is taken. Numbered copies and clashing names are found this way.
std::optional<std::u16string> FirstFreePath(Files& files, int first, int last,
                                            const std::function<std::u16string(int number)>& name);

// Text bytes as the writers take them.
inline std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
