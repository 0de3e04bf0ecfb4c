#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/ScopedHandle.h"

// The program's temporary files are named "yx", 1 to 4 hex digits, ".tmp" (any case): the
// names that GetTempFileName gave them in earlier versions and that NewTemporaryFile gives now.
bool IsTemporaryFileName(std::u16string_view name);

// A new, empty temporary file in a folder, open for writing, that becomes a file of its own
// name once complete; removed on destruction unless it did. While it is open, no other process
// can open it without sharing, so StaleTemporaryFiles of another instance leaves it alone.
class NewTemporaryFile {
public:
    // folder: a full path without a trailing "\", of any length.
    explicit NewTemporaryFile(const std::u16string& folder);
    ~NewTemporaryFile();
    NewTemporaryFile(const NewTemporaryFile&) = delete;
    NewTemporaryFile& operator=(const NewTemporaryFile&) = delete;

    bool valid() const { return file_.valid(); }
    HANDLE get() const { return file_.get(); }
    // Why no file could be created; ERROR_SUCCESS when it was.
    DWORD error() const { return error_; }

    // Gives the file the name target while it is still open, then closes it; an existing file
    // at target is replaced only when asked to. True when the file is at target; otherwise the
    // error stays in GetLastError and the destructor removes the file.
    bool MoveTo(const std::u16string& target, bool replace = false);

private:
    struct Created {
        std::u16string path;  // empty when no file could be created
        HANDLE file;
        DWORD error;
    };
    static Created Create(const std::u16string& folder);
    explicit NewTemporaryFile(Created created)
        : path_(std::move(created.path)), file_(created.file), error_(created.error) {}

    std::u16string path_;
    ScopedHandle file_;
    DWORD error_;
    bool moved_ = false;
};
