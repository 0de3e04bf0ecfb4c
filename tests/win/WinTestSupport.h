#pragma once
// Shared by the tests under Wine that work on real files: folder listing and a scratch folder.
#include <windows.h>

#include <string>
#include <vector>

namespace win_test {

// Names in the folder, "." and ".." left out.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// Removes the folder with everything in it, read-only files too.
inline void RemoveFolder(const std::string& folder) {
    for (const std::string& name : NamesIn(folder)) {
        const std::string path = folder + "\\" + name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(path.c_str())) RemoveFolder(path);
    }
    RemoveDirectoryA(folder.c_str());
}

// A fresh, empty folder under the temporary folder, removed with everything in it. Under Wine
// process ids repeat from run to run, so a folder left by an earlier run is cleared first.
class ScratchFolder {
public:
    ScratchFolder() {
        char base[MAX_PATH];
        if (!GetTempPathA(MAX_PATH, base)) return;
        path_ = std::string(base) + "yx_test_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(counter_++);
        RemoveFolder(path_);
        created_ = CreateDirectoryA(path_.c_str(), nullptr) != FALSE;
    }
    ~ScratchFolder() { if (!path_.empty()) RemoveFolder(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    bool created() const { return created_; }

private:
    static inline int counter_ = 0;
    std::string path_;
    bool created_ = false;
};

}  // namespace win_test
