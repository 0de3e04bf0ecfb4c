#include "platform/Win32Shell.h"

#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

std::string Win32Shell::DocumentsFolder() {
    char path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, FALSE)) return {};
    std::string folder(path);
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

void Win32Shell::OpenFolder(const std::string& folder) {
    ShellExecuteA(nullptr, "open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
