/*
 * Thin wrappers over the Windows shell: the user's Documents folder, opening a folder, and the
 * user's interface language id.
 */
#include "platform/Win32Shell.h"

#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

#include "platform/WideText.h"

std::u16string Win32Shell::DocumentsFolder() {
    wchar_t path[MAX_PATH] = {};
    // On failure it returns an empty string. A found path always ends in a backslash, so a name
    // can be appended directly.
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, FALSE)) return {};
    std::u16string folder = TextOf(path);
    if (folder.empty() || folder.back() != u'\\') folder += u'\\';
    return folder;
}

void Win32Shell::OpenFolder(const std::u16string& folder) {
    ShellExecuteW(nullptr, L"open", Wide(folder), nullptr, nullptr, SW_SHOWNORMAL);
}

std::uint16_t Win32Shell::UserInterfaceLanguage() { return GetUserDefaultUILanguage(); }
