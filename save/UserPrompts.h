#pragma once
#include <string>

#include "text/UiText.h"

// The title of the program's questions and notices.
inline std::u16string PromptTitle() { return std::u16string(UiText(TextId::PromptTitle)); }

// The program's message boxes, all task-modal; owned by the main window unless said otherwise.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    virtual bool AskYesNo(const std::u16string& text, const std::u16string& title) = 0;  // question icon; true for Yes
    virtual void ShowError(const std::u16string& text, const std::u16string& title) = 0;
    virtual void ShowNotice(const std::u16string& text, const std::u16string& title) = 0;  // information icon
    // The notice of a saved file, whose full path a balloon may open on a click.
    virtual void ShowSaveNotice(const std::u16string& text, const std::u16string& title, const std::u16string& file) {
        (void)file;
        ShowNotice(text, title);
    }
    // No owner and no icon: for when the main window is going away.
    virtual void ShowOwnerless(const std::u16string& text, const std::u16string& title) = 0;
};
