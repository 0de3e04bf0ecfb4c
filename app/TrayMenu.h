#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/HotkeyText.h"
#include "save/ProgramStatus.h"
#include "text/Language.h"

// What the tray icon's menu and tooltip show, from the program's state.
enum class TrayCommand {
    None = 0,  // a separator, or the menu closed without a choice
    Detection,
    Capture,
    OpenFolder,
    OpenLastPicture,
    Autostart,
    MinimizeToTray,
    KeepPicture,
    ExcludeProgram,
    HotkeySettings,
    Language,  // the submenu of the three below
    LanguageAutomatic,
    LanguageChinese,
    LanguageEnglish,
    Exit,
};

struct TrayMenuItem {
    TrayCommand command = TrayCommand::None;  // None: a separator
    std::u16string text;                      // with its access key after "&"
    bool enabled = true;
    bool checked = false;
    bool radio = false;                       // one of a group, checked with a dot
    std::vector<TrayMenuItem> submenu;
    friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

// What the menu shows, read when it opens.
struct TrayState {
    bool detectionOn = false;
    bool lastPictureExists = false;  // a file saved in this run that is still there
    bool autostartHere = false;      // the Run value starts this exe
    bool minimizeToTray = false;
    bool keepPicture = false;        // the clipboard keeps the picture and gets the file after a save
    std::u16string lastProgram;      // the file name of the program the last picture came from
    bool lastProgramExcluded = false;
    std::optional<Hotkey> hotkey;    // nullopt: none
    bool hotkeyTaken = false;        // registering it failed
    bool busy = false;               // the overlay, a box or the settings dialog is open
    LanguageChoice language = LanguageChoice::Automatic;
};

std::vector<TrayMenuItem> TrayMenuItems(const TrayState& state);

// Detecting and the count, or not detecting; while a long save runs, how far it has come.
std::u16string TrayTooltip(const ProgramStatus& status);

// "Ctrl+Alt+X", or the word for none.
std::u16string HotkeyLabel(const std::optional<Hotkey>& hotkey);

// The balloon of a capture key another program holds.
std::u16string HotkeyTakenText(const Hotkey& hotkey);
// The balloon of a capture key the system refused for another reason, with its words for it.
std::u16string HotkeyRefusedText(const Hotkey& hotkey, const std::u16string& reason);
