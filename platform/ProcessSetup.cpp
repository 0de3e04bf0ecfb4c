/*
 * Finds the running program's file and folder, and sets the current directory.
 */
#include "platform/ProcessSetup.h"

#include <vector>

#include "platform/WideText.h"

std::u16string ProgramFilePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A buffer that is too short truncates the path and returns its full size. A length equal
        // to the size therefore means the buffer must grow: 260, 520, 1040 and so on until the
        // path fits.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A failed call gives an empty path, and so ProgramDirectory gives an empty folder.
        if (length == 0) return {};
        if (length < buffer.size()) return TextOf(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string ProgramDirectory() {
    const std::u16string path = ProgramFilePath();
    const std::size_t slash = path.find_last_of(u'\\');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

void SetCurrentDirectoryTo(const std::u16string& folder) { SetCurrentDirectoryW(Wide(folder)); }
