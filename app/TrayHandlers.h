#pragma once
#include <optional>
#include <string>

#include "app/ExtendedSettings.h"
#include "app/MainWindowView.h"
#include "app/NoticePrompts.h"
#include "app/Shell.h"
#include "app/TrayPorts.h"
#include "config/ConfigStore.h"
#include "files/Files.h"
#include "save/ProgramStatus.h"
#include "save/SaveFolder.h"
#include "save/SaveMachine.h"
#include "save/SaveOptions.h"

// The program in the background: the tray icon with its tooltip, clicks and menu, the capture
// key, minimising to the tray, start with Windows, the language and the settings of section
// [扩展设置]. Every menu item does what its button or the close button does, through the save
// machine.
class TrayHandlers {
public:
    struct Parts {
        ConfigStore& settings;
        TrayIcon& icon;
        HotkeyRegistration& hotkeys;
        Autostart& autostart;
        TrayWindow& window;
        MainWindowView& view;    // its texts, in the language chosen here
        SaveMachine& machine;    // detection, the capture, and the boxes, counted with the save's
        NoticePrompts& notices;  // how notices are shown
        SaveOptions& options;    // the folder the menu opens; the clipboard's content after a save
        const StatusBoard& status;
        Shell& shell;
        Files& files;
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
    // A key another program held is tried again (silently), each minute while it is held.
    void OnHotkeyRetry();
    void OnShellRestarted();

    void OnIconClicked();       // also a second start of the program from this folder
    void OnMenuRequested();
    void OnBalloonClicked();
    void OnPreviewClicked();  // opens the last saved file, as the menu's item does
    void OnHotkey();
    void OnMinimized();
    // The icon's look and tooltip follow the program's status.
    void OnStatusChanged(const ProgramStatus& status);
    void OnAboutToBeDestroyed();

    const ExtendedSettings& settings() const { return extended_; }

private:
    TrayState MenuState();
    void ShowIcon(const ProgramStatus& status);
    void RegisterHotkey(bool report);
    void Run(TrayCommand command);
    void OpenSaveFolder();
    void OpenLastPicture();
    void ToggleAutostart();
    void ChangeKeySettings();
    void ChooseLanguage(LanguageChoice choice);

    Parts parts_;
    SaveFolderBases folderBases_;
    std::u16string exePath_;
    ExtendedSettings extended_;
    bool iconShown_ = false;
    int iconRetriesLeft_ = 0;
    bool hotkeyTaken_ = false;  // another program holds the key
};
