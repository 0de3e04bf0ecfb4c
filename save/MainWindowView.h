#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/Geometry.h"
#include "picture/Picture.h"
#include "picture/Thumbnail.h"

// The main window's controls, by role; app/MainWindowDesign.h gives each its kind, parent,
// geometry, text and id.
enum class Control {
    Preview,           // the black picture box with the last picture
    CaptureButton,     // on the preview
    ClearPreviewCheck, // on the preview
    SaveNoticeCheck,   // on the preview
    FolderPanel,       // the frame along the bottom
    FolderLabel,       // the folder box's label
    FolderBox,         // the save folder, as typed
    JpgOption,         // save as jpg
    PngOption,         // save as png
    DetectionButton,   // starts and stops detection
};
inline constexpr int kControlCount = 10;

// The most the preview's copy of a picture may measure.
struct PreviewRoom {
    int width;
    int height;
};

// The main window as the program's logic sees it: its controls, preview and caption, the poll
// timer and the clipboard's change notifications. One object on Windows (platform/
// Win32MainWindow), one fake in the tests (tests/save/SaveFakes.h).
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    virtual void SetCaption(const std::u16string& text) = 0;
    virtual std::u16string Text(Control control) = 0;
    virtual void SetText(Control control, const std::u16string& text) = 0;
    virtual bool IsChecked(Control control) = 0;
    virtual void SetChecked(Control control, bool checked) = 0;
    virtual Area Geometry(Control control) = 0;
    virtual void SetGeometry(Control control, const Area& rect) = 0;
    // The width the control needs to show this text whole, measured in its font at its DPI, its
    // check box or border included: the layout widens a control for a longer text.
    virtual int WidthForText(Control control, std::u16string_view text) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual bool IsVisible() = 0;

    // The preview keeps its own copy, scaled down to fit this room (what the screen can show).
    // The copy reads every pixel, so it is made off the window's thread and then shown.
    virtual PreviewRoom RoomForPreview() = 0;
    virtual void ShowPreview(Thumbnail thumbnail) = 0;
    virtual void ClearPreview() = 0;

    // The poll timer: 0 or less stops it; a positive period (re)starts its countdown now.
    virtual void SetPollPeriod(std::int32_t periodMs) = 0;
    // WM_CLIPBOARDUPDATE, wanted while detection is on.
    virtual void ListenToClipboard(bool on) = 0;
};
