#pragma once
#include <windows.h>

#include <optional>

#include <array>
#include <memory>

#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "app/MainWindowView.h"
#include "app/TrayHandlers.h"
#include "app/TrayPorts.h"
#include "platform/BaseWindow.h"
#include "platform/ResourceIds.h"
#include "save/ClipboardWatch.h"
#include "save/SaveMachine.h"
#include "save/SaveView.h"
#include "platform/ScopedClipboardListener.h"
#include "platform/ScopedGdiObj.h"

// The main window and its controls as real Win32 windows. Its messages are routed to the
// MainWindow handlers, the save machine and the tray's handlers; this class answers their
// questions about the controls and shows what it is told.
class Win32MainWindow : public BaseWindow<Win32MainWindow>,
                        public MainWindowView,
                        public SaveView,
                        public ClipboardWatch,
                        public TrayWindow {
public:
    static constexpr const wchar_t* kClassName = YX_MAIN_WINDOW_CLASS;

    Win32MainWindow();
    ~Win32MainWindow() override;

    // Creates the window, hidden, centred on the primary screen, with its controls, so that
    // what works for it (the clipboard, the tray icon) can be made with its handle. Until Start
    // it answers no message of the program's. showRequestName: the registered message by which
    // a second start from this folder asks for the window. False when it could not be created.
    bool Create(const std::u16string& showRequestName);
    // Hands the messages to the handlers: the handlers' OnCreated, then the tray's, and the
    // window shown unless it starts in the tray.
    void Start(MainWindow& handlers, SaveMachine& machine, TrayHandlers& tray, bool show);

    // MainWindowView
    void SetCaption(const std::u16string& text) override;
    std::u16string Text(Control control) override;
    void SetText(Control control, const std::u16string& text) override;
    bool IsChecked(Control control) override;
    void SetChecked(Control control, bool checked) override;
    void Hide() override;
    void Show() override;
    bool IsVisible() override;

    // SaveView
    PreviewRoom RoomForPreview() override;
    void ShowPreview(Thumbnail thumbnail) override;
    void ClearPreview() override;
    // A thin bar along the preview's top while a long save runs; nothing hides the bar.
    void ShowSaveProgress(std::optional<int> permille);

    // ClipboardWatch
    void SetPollPeriod(std::int32_t periodMs) override;
    void ListenToClipboard(bool on) override;
    void SetQuietTimer(std::int32_t delayMs) override;

    // TrayWindow
    TrayCommand ChooseFromMenu(const std::vector<TrayMenuItem>& items) override;
    std::optional<KeyDialogChoice> RunKeyDialog(const KeyDialogChoice& current) override;
    void ShowInFront() override;
    void HideToTray() override { Hide(); }
    void RetryIconLater() override;
    void RetryHotkeyLater() override;
    void Close() override;
    void OpenFile(const std::u16string& path) override;
    void LayOutAgain() override { LayOut(); }

private:
    friend class BaseWindow<Win32MainWindow>;
    static LRESULT CALLBACK FolderEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void OnCommand(int id, int notification);
    void OnTrayCallback(UINT event, POINT anchor);
    void OnDpiChanged(int dpi, const RECT& suggested);
    void LayOut();
    HWND ControlWindow(Control control) const { return controls_[static_cast<int>(control)]; }

    MainWindow* handlers_ = nullptr;  // null until Start
    SaveMachine* machine_ = nullptr;
    TrayHandlers* tray_ = nullptr;
    UINT taskbarCreated_ = 0;  // Explorer (re)started: the icon must be added again
    UINT showRequest_ = 0;     // a second start from this folder
    HWND saveProgress_ = nullptr;  // the bar, a child made at the first long save
    POINT menuAnchor_{};       // where the tray asked for its menu
    std::array<HWND, kControlCount> controls_{};
    int dpi_ = 96;          // the window's: design sizes are multiplied by dpi_ / 96
    ScopedFont font_;       // the message font for dpi_
    ScopedClipboardListener listener_;
};

// Runs the message loop until the quit message; Esc in the main window (or any of its
// controls) closes it like the close button.
int RunMessageLoop(HWND mainWindow);
