#pragma once
// Shared by the tests under Wine that work on real files: folder listing, whole-file bytes and
// a scratch folder. Paths are program text (UTF-16).
#include <windows.h>

#include <string>
#include <vector>

#include "platform/WideText.h"

namespace win_test {

// Names in the folder, "." and ".." left out.
inline std::vector<std::u16string> NamesIn(const std::u16string& folder) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + u"\\*"), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::u16string name = TextOf(found.cFileName);
        if (name != u"." && name != u"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Removes the folder with everything in it, read-only files too.
inline void RemoveFolder(const std::u16string& folder) {
    for (const std::u16string& name : NamesIn(folder)) {
        const std::u16string path = folder + u"\\" + name;
        SetFileAttributesW(Wide(path), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(Wide(path))) RemoveFolder(path);
    }
    RemoveDirectoryW(Wide(folder));
}

inline std::string ReadFileBytes(const std::u16string& path) {
    std::string bytes;
    HANDLE file = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char chunk[65536];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

inline void WriteFileBytes(const std::u16string& path, const std::string& bytes) {
    HANDLE file = CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// A fresh, empty folder under the temporary folder, removed with everything in it; its name
// holds characters no ANSI code page has together. Under Wine process ids repeat from run to
// run, so a folder left by an earlier run is cleared first.
class ScratchFolder {
public:
    ScratchFolder() {
        wchar_t base[MAX_PATH];
        if (!GetTempPathW(MAX_PATH, base)) return;
        const std::string number = std::to_string(GetCurrentProcessId()) + "_" + std::to_string(counter_++);
        path_ = TextOf(base) + u"yx_test_截图_스크린샷_" + std::u16string(number.begin(), number.end());
        RemoveFolder(path_);
        created_ = CreateDirectoryW(Wide(path_), nullptr) != FALSE;
    }
    ~ScratchFolder() { if (!path_.empty()) RemoveFolder(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::u16string& path() const { return path_; }
    bool created() const { return created_; }

private:
    static inline int counter_ = 0;
    std::u16string path_;
    bool created_ = false;
};

}  // namespace win_test
