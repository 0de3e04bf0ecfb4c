#pragma once
#include <string>

// The main window's controls, by role; app/MainWindowDesign.h gives each its kind, parent,
// geometry, text and id.
enum class Control {
    Preview,           // the black picture box with the last picture
    CaptureButton,     // 截图, on the preview
    ClearPreviewCheck, // 清空预览, on the preview
    SaveNoticeCheck,   // 保存提示, on the preview
    FolderPanel,       // the frame along the bottom
    FolderLabel,       // 保存目录:
    FolderBox,         // the save folder, as typed
    JpgOption,         // jpg
    PngOption,         // png
    DetectionButton,   // 检测 / 停止
};
inline constexpr int kControlCount = 10;

// The main window as its handlers see it: the caption and the controls' texts and checks, and
// whether it is shown. One object on Windows (platform/Win32MainWindow), one fake in the tests.
// The window only shows what it is told; the program's status reaches it from outside.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    virtual void SetCaption(const std::u16string& text) = 0;
    virtual std::u16string Text(Control control) = 0;
    virtual void SetText(Control control, const std::u16string& text) = 0;
    virtual bool IsChecked(Control control) = 0;
    virtual void SetChecked(Control control, bool checked) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual bool IsVisible() = 0;
};
