#pragma once
#include <windows.h>
#include <string>

// Every box of the program is task-modal; owner may be null (Win32Prompts::ShowOwnerless).
int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& title, UINT style);
