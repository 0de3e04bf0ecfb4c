#pragma once
#include "save/UserPrompts.h"

// The program's message boxes, counted while they are open. A box runs a nested message loop
// in which timer ticks and clipboard notifications still arrive; what they find waits until no
// box of ours is open, so the user never meets a second box on top of the first.
class CountedPrompts : public UserPrompts {
public:
    explicit CountedPrompts(UserPrompts& prompts) : prompts_(prompts) {}

    bool AnyOpen() const { return open_ > 0; }

    bool AskYesNo(const std::u16string& text, const std::u16string& title) override {
        const Open open(open_);
        return prompts_.AskYesNo(text, title);
    }
    void ShowError(const std::u16string& text, const std::u16string& title) override {
        const Open open(open_);
        prompts_.ShowError(text, title);
    }
    void ShowNotice(const std::u16string& text, const std::u16string& title) override {
        const Open open(open_);
        prompts_.ShowNotice(text, title);
    }
    void ShowOwnerless(const std::u16string& text, const std::u16string& title) override {
        const Open open(open_);
        prompts_.ShowOwnerless(text, title);
    }

private:
    // One box for as long as it is shown.
    class Open {
    public:
        explicit Open(int& count) : count_(count) { ++count_; }
        ~Open() { --count_; }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;

    private:
        int& count_;
    };

    UserPrompts& prompts_;
    int open_ = 0;
};
