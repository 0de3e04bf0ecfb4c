/*
 * Shows a task-modal message box from UTF-16 text and title.
 */
#include "platform/MessageBoxes.h"

#include "platform/WideText.h"

int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& title, UINT style) {
    return MessageBoxW(owner, Wide(text), Wide(title), style | MB_TASKMODAL);
}
