#pragma once
#include <string>

// Message boxes owned by the main window, all task-modal.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    virtual bool AskYesNo(const std::u16string& text, const std::u16string& title) = 0;  // question icon; true for Yes
    virtual void ShowError(const std::u16string& text, const std::u16string& title) = 0;
    virtual void ShowNotice(const std::u16string& text, const std::u16string& title) = 0;  // information icon
};
