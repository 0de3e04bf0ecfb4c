#pragma once
#include <functional>
#include <utility>

#include "save/SaveWindow.h"

// The main window's controls as the save cycle and detection see them, telling the tray each
// time the caption (the save count) or the detection button changes, so its icon follows.
class StatusFollowingWindow : public SaveWindow {
public:
    StatusFollowingWindow(SaveWindow& window, std::function<void()> changed)
        : window_(window), changed_(std::move(changed)) {}

    void ShowPreview(const Picture& picture) override { window_.ShowPreview(picture); }
    void ClearPreview() override { window_.ClearPreview(); }
    std::u16string SaveFolderText() override { return window_.SaveFolderText(); }
    bool JpgChecked() override { return window_.JpgChecked(); }
    bool SaveNoticeChecked() override { return window_.SaveNoticeChecked(); }
    bool ClearPreviewChecked() override { return window_.ClearPreviewChecked(); }
    void SetCaption(const std::u16string& text) override {
        window_.SetCaption(text);
        changed_();
    }
    void SetDetectionButtonText(const std::u16string& text) override {
        window_.SetDetectionButtonText(text);
        changed_();
    }

private:
    SaveWindow& window_;
    std::function<void()> changed_;
};
