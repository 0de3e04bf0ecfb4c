#pragma once
#include <string>

#include "app/MainWindowView.h"
#include "app/RegionCapture.h"
#include "app/SettingsTable.h"
#include "app/Shell.h"
#include "config/ConfigStore.h"
#include "save/SaveMachine.h"
#include "save/SaveOptions.h"

// The main window's handlers: the settings of [系统配置] in at creation, each control's change
// into the save options and System.ini, the settings out when the window is about to be
// destroyed; and the region capture the capture button asks for. The detection button, the poll
// timer, the clipboard's notifications and the close go to the save machine.
class MainWindow {
public:
    struct Parts {
        ConfigStore& settings;
        MainWindowView& view;
        Shell& shell;
        SaveMachine& machine;
        SaveOptions& options;  // kept up to date here
        RegionCapture& regionCapture;
    };
    // programDirectory: the folder of the program file, without a trailing "\".
    MainWindow(const Parts& parts, std::u16string programDirectory);

    void OnCreated();
    void OnAboutToBeDestroyed();

    void OnJpgClicked();
    void OnPngClicked();
    void OnSaveNoticeClicked();
    void OnClearPreviewClicked();
    void OnFolderEdited();
    void OnFolderDoubleClicked();
    // Also from the tray's menu and the capture key.
    void OnCaptureClicked() { parts_.machine.OnCaptureAsked(); }

    // The capture the machine runs: the window hidden while the overlay is open (a window
    // hidden in the tray stays hidden); true when a region went to the clipboard.
    bool RunCapture();

private:
    Parts parts_;
    Settings settings_;
    std::u16string programDirectory_;
};
