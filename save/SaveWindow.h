#pragma once
#include <string>

#include "picture/Picture.h"

// The main window's controls as the save cycle and the detection button see them.
class SaveWindow {
public:
    virtual ~SaveWindow() = default;
    // The preview keeps its own copy, scaled down to what the screen can show.
    virtual void ShowPreview(const Picture& picture) = 0;
    virtual void ClearPreview() = 0;
    virtual std::u16string SaveFolderText() = 0;               // 编辑框_保存地址, as typed
    virtual bool JpgChecked() = 0;                          // 单选框_保存为jpg
    virtual bool SaveNoticeChecked() = 0;                   // 选择框_保存提示
    virtual bool ClearPreviewChecked() = 0;                 // 选择框_清空预览
    virtual void SetCaption(const std::u16string& text) = 0;
    virtual void SetDetectionButtonText(const std::u16string& text) = 0;  // 按钮_检测
};
