#pragma once
#include <windows.h>

#include "save/UserPrompts.h"

// Message boxes owned by the main window (but the ownerless one), task-modal.
class Win32Prompts : public UserPrompts {
public:
    explicit Win32Prompts(HWND owner) : owner_(owner) {}
    bool AskYesNo(const std::u16string& text, const std::u16string& title) override;
    void ShowError(const std::u16string& text, const std::u16string& title) override;
    void ShowNotice(const std::u16string& text, const std::u16string& title) override;
    void ShowOwnerless(const std::u16string& text, const std::u16string& title) override;

private:
    HWND owner_;  // the main window
};
