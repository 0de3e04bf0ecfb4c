#pragma once
#include <string>

#include "app/RegionCapture.h"
#include "app/SettingsText.h"
#include "app/Shell.h"
#include "save/Detection.h"
#include "save/MainWindowView.h"
#include "save/UserPrompts.h"
#include "save/WindowState.h"
#include "config/ConfigStore.h"

// The main window's handlers: settings in at creation, each control change stored, layout on
// every resize, settings out when the window is about to be destroyed. The detection button,
// the poll timer and the clipboard's notifications go to Detection straight from the window.
class MainWindow {
public:
    struct Parts {
        ConfigStore& settings;
        MainWindowView& view;
        Shell& shell;
        UserPrompts& prompts;
        WindowState& state;
        Detection& detection;
        RegionCapture& regionCapture;
    };
    // programDirectory: the folder of the program file, without a trailing "\".
    MainWindow(const Parts& parts, std::u16string programDirectory);

    void OnCreated();
    // dpi: the window's, which scales the layout's margins (96: the design's pixels).
    void OnSized(int clientWidth, int clientHeight, int dpi = 96);
    void OnAboutToBeDestroyed();

    void OnJpgClicked();
    void OnPngClicked();
    void OnSaveNoticeClicked();
    void OnClearPreviewClicked();
    void OnFolderDoubleClicked();

    // Also from the tray's menu and the capture key: a window hidden in the tray stays hidden.
    void OnCaptureClicked();
    bool Capturing() const { return capturing_; }

private:
    Parts parts_;
    SettingsText settingsText_;  // the store's section "系统配置" as text
    std::u16string programDirectory_;
    bool capturing_ = false;
};
