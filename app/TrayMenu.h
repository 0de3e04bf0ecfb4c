#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/HotkeyText.h"
#include "save/ProgramStatus.h"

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
    Exit,
};

struct TrayMenuItem {
    TrayCommand command = TrayCommand::None;  // None: a separator
    std::u16string text;                      // with its access key, "截图(&C)"
    bool enabled = true;
    bool checked = false;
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
};

std::vector<TrayMenuItem> TrayMenuItems(const TrayState& state);

// "映匣 · 检测中 · 已保存 N 张" or "映匣 · 未检测"; while a long save runs, "映匣 · 正在保存 P%".
std::u16string TrayTooltip(const ProgramStatus& status);

// "Ctrl+Alt+X" or "无".
std::u16string HotkeyLabel(const std::optional<Hotkey>& hotkey);

// The balloon of a capture key another program holds.
std::u16string HotkeyTakenText(const Hotkey& hotkey);
// The balloon of a capture key the system refused for another reason, with its words for it.
std::u16string HotkeyRefusedText(const Hotkey& hotkey, const std::u16string& reason);
