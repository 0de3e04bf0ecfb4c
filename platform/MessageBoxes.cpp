#include "platform/MessageBoxes.h"

int ShowMessageBox(HWND owner, const std::string& text, const std::string& title, UINT style) {
    return MessageBoxA(owner, text.c_str(), title.c_str(), style | MB_TASKMODAL);
}
