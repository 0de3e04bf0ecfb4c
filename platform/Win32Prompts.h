#pragma once
#include <windows.h>

#include "capture/UserPrompts.h"

// Message boxes owned by the main window, task-modal.
class Win32Prompts : public UserPrompts {
public:
    void SetOwner(HWND owner) { owner_ = owner; }
    bool AskYesNo(const std::string& text, const std::string& title) override;
    void ShowError(const std::string& text, const std::string& title) override;
    void ShowNotice(const std::string& text, const std::string& title) override;

private:
    HWND owner_ = nullptr;
};
