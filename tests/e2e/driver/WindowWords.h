#pragma once
#include <windows.h>

#include <string>

// How the driver names windows on its pipe and reads them across processes.
inline std::string WindowWord(HWND window) { return std::to_string(reinterpret_cast<unsigned long long>(window)); }

inline std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// WM_GETTEXT works across processes where GetWindowText only reads the caption.
inline std::string TextOf(HWND window) {
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}
