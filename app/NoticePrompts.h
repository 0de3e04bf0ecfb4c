#pragma once
#include <string>

#include "app/TrayPorts.h"
#include "save/UserPrompts.h"

// The program's boxes, with notices as tray balloons when the user chose them: the save notice
// and the detection notice. Questions and errors stay boxes, since they wait for an answer.
class NoticePrompts : public UserPrompts {
public:
    NoticePrompts(UserPrompts& boxes, TrayIcon& icon) : boxes_(boxes), icon_(icon) {}

    void UseBalloons(bool on) { balloons_ = on; }
    // Notices are balloons whatever the choice while `on`: a start in the tray shows no box.
    void ForceBalloons(bool on) { forced_ = on; }

    bool AskYesNo(const std::u16string& text, const std::u16string& title) override { return boxes_.AskYesNo(text, title); }
    void ShowError(const std::u16string& text, const std::u16string& title) override { boxes_.ShowError(text, title); }
    void ShowNotice(const std::u16string& text, const std::u16string& title) override { Notice(text, title, u""); }
    void ShowSaveNotice(const std::u16string& text, const std::u16string& title, const std::u16string& file) override {
        Notice(text, title, file);
    }
    void ShowOwnerless(const std::u16string& text, const std::u16string& title) override { boxes_.ShowOwnerless(text, title); }

    // The file whose save notice the last balloon was; empty when it was another notice.
    const std::u16string& BalloonFile() const { return balloonFile_; }

private:
    void Notice(const std::u16string& text, const std::u16string& title, const std::u16string& file);

    UserPrompts& boxes_;
    TrayIcon& icon_;
    bool balloons_ = false;
    bool forced_ = false;
    std::u16string balloonFile_;
};
