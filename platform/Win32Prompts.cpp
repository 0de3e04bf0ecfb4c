/*
 * Each prompt is one ShowMessageBox call with the buttons and icon that suit it. All but
 * ShowOwnerless pass the main window as owner.
 */
#include "platform/Win32Prompts.h"

#include "platform/MessageBoxes.h"

bool Win32Prompts::AskYesNo(const std::u16string& text, const std::u16string& title) {
    // Any result other than IDYES counts as no.
    return ShowMessageBox(owner_, text, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void Win32Prompts::ShowError(const std::u16string& text, const std::u16string& title) {
    ShowMessageBox(owner_, text, title, MB_OK | MB_ICONERROR);
}

void Win32Prompts::ShowNotice(const std::u16string& text, const std::u16string& title) {
    ShowMessageBox(owner_, text, title, MB_OK | MB_ICONINFORMATION);
}

void Win32Prompts::ShowOwnerless(const std::u16string& text, const std::u16string& title) {
    ShowMessageBox(nullptr, text, title, MB_OK);
}
