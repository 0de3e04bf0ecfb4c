#pragma once
#include <windows.h>

#include <array>
#include <memory>

#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "app/MainWindowView.h"
#include "app/TimerDriver.h"
#include "capture/ClipboardNotifications.h"
#include "capture/SaveWindow.h"
#include "platform/BaseWindow.h"
#include "platform/ScopedClipboardListener.h"
#include "platform/ScopedGdiObj.h"

// The main window and its controls as real Win32 windows. Its messages are routed to the
// MainWindow handlers; this class answers their questions about the controls.
class Win32MainWindow : public BaseWindow<Win32MainWindow>, public MainWindowView, public TimerDriver, public SaveWindow,
                        public ClipboardNotifications {
public:
    Win32MainWindow();
    ~Win32MainWindow() override;

    // Creates the window centred on the primary screen and shows it; the handlers' OnCreated
    // runs during creation. False when the window could not be created.
    bool Create(MainWindow& handlers);

    // MainWindowView
    void SetCaption(const std::u16string& text) override;
    std::u16string Text(Control control) override;
    void SetText(Control control, const std::u16string& text) override;
    bool IsChecked(Control control) override;
    void SetChecked(Control control, bool checked) override;
    ControlRect Geometry(Control control) override;
    void SetGeometry(Control control, const ControlRect& rect) override;
    void Hide() override;
    void Show() override;

    // TimerDriver (the poll timer `时钟1`)
    void Start(int intervalMs) override;
    void Stop() override;

    // SaveWindow
    void ShowPreview(const Picture& picture) override;
    void ClearPreview() override;
    std::u16string SaveFolderText() override;
    bool JpgChecked() override;
    bool SaveNoticeChecked() override;
    bool ClearPreviewChecked() override;
    void SetDetectionButtonText(const std::u16string& text) override;

    // ClipboardNotifications (WM_CLIPBOARDUPDATE)
    void Listen(bool on) override;

private:
    friend class BaseWindow<Win32MainWindow>;
    static LRESULT CALLBACK FolderEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void OnCommand(int id, int notification);
    void OnDpiChanged(int dpi, const RECT& suggested);
    HWND ControlWindow(Control control) const { return controls_[static_cast<int>(control)]; }

    MainWindow* handlers_ = nullptr;
    std::array<HWND, kControlCount> controls_{};
    ControlRects rects_{};  // the laid-out geometry, also where it is empty
    int dpi_ = 96;          // the window's: design sizes are multiplied by dpi_ / 96
    ScopedFont font_;       // the message font for dpi_
    ScopedClipboardListener listener_;
};

// Runs the message loop until the quit message; Esc in the main window (or any of its
// controls) closes it like the close button.
int RunMessageLoop(HWND mainWindow);
