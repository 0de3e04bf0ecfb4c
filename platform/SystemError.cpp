/*
 * Turns Win32 error codes into FileError values that carry the code and the system's message for
 * it.
 */
#include "platform/SystemError.h"

#include "platform/WideText.h"

FileError SystemError(DWORD code) {
    if (code == ERROR_SUCCESS) return {};
    wchar_t text[1024];
    // Language 0 lets the system choose the user's language. A code without a message returns
    // length 0, which leaves the words empty.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  DWORD(std::size(text)), nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ')) --length;
    return {code, TextOf(text, length)};
}

FileError LastSystemError() { return SystemError(GetLastError()); }
