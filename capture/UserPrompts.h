#pragma once
#include <string>

// Message boxes owned by the main window, all task-modal.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    virtual bool AskYesNo(const std::string& text, const std::string& title) = 0;  // question icon; true for Yes
    virtual void ShowError(const std::string& text, const std::string& title) = 0;
    virtual void ShowNotice(const std::string& text, const std::string& title) = 0;  // information icon
};
