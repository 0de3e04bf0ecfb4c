#pragma once
#include <optional>
#include <string>

#include "app/ExtendedSettings.h"
#include "app/MainWindow.h"
#include "app/NoticePrompts.h"
#include "app/Shell.h"
#include "app/TrayPorts.h"
#include "files/Files.h"
#include "save/SaveCycle.h"
#include "save/SaveFolder.h"
#include "save/Detection.h"
#include "save/MainWindowView.h"
#include "config/ConfigStore.h"

// The program in the background: the tray icon with its tooltip, clicks and menu, the capture
// key, minimising to the tray, start with Windows, the language and the settings of section
// [扩展设置].
// Every menu item does what its button or the close button does, through the main window's
// own handlers.
class TrayHandlers {
public:
    struct Parts {
        ConfigStore& settings;
        TrayIcon& icon;
        HotkeyRegistration& hotkeys;
        Autostart& autostart;
        TrayWindow& window;
        MainWindow& main;
        Detection& detection;
        MainWindowView& controls;
        Shell& shell;
        WindowState& state;
        SaveCycle& cycle;
        Files& files;
        NoticePrompts& notices;  // how notices are shown
        UserPrompts& prompts;    // the boxes, counted with the save cycle's
    };
    // exePath: the full path of this program file, for the Run value.
    TrayHandlers(const Parts& parts, SaveFolderBases folderBases, std::u16string exePath);

    // After the main window's own creation handling has loaded System.ini.
    void OnCreated();
    // Once the window exists (shown, or not with /tray): detection on if the user wants it at
    // start, its notice a balloon when started in the tray.
    void OnStarted(bool inTray);
    // The shell was not ready for the icon at start, or Explorer restarted: the icon again.
    void OnIconRetry();
    void OnShellRestarted();

    void OnIconClicked();       // also a second start of the program from this folder
    void OnMenuRequested();
    void OnBalloonClicked();
    void OnPreviewClicked();  // opens the last saved file, as the menu's item does
    void OnHotkey();
    void OnMinimized();
    // Detection or the save count changed: the icon's look and tooltip follow.
    void OnStatusChanged();
    // A long save's progress in thousandths, shown in the tooltip; nothing once it is done.
    void OnSaveProgress(std::optional<int> permille);
    void OnAboutToBeDestroyed();

    const ExtendedSettings& settings() const { return extended_; }

private:
    bool Busy();
    TrayState State();
    void ShowIcon();
    void RegisterHotkey(bool reportTaken);
    void Run(TrayCommand command);
    void OpenSaveFolder();
    void ToggleAutostart();
    void ChangeKeySettings();
    void ChooseLanguage(LanguageChoice choice);

    Parts parts_;
    SaveFolderBases folderBases_;
    std::u16string exePath_;
    ExtendedSettings extended_;
    bool iconShown_ = false;
    int iconRetriesLeft_ = 0;
    bool hotkeyTaken_ = false;
    std::optional<int> savingPermille_;  // a long save under way
};
