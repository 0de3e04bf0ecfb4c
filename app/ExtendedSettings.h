#pragma once
#include <optional>

#include "app/HotkeyText.h"
#include "app/SettingsTable.h"
#include "text/Language.h"

// The settings of the tray, the capture key and the notices, System.ini's section [扩展设置]
// (app/SettingsTable.h). The clipboard's content after a save is a save option (save/SaveOptions.h).
struct ExtendedSettings {
    std::optional<Hotkey> captureHotkey = kDefaultCaptureHotkey;  // nullopt: no key
    bool minimizeToTray = false;
    bool detectOnStart = false;
    bool balloons = false;
    bool keepPicture = false;
    LanguageChoice language = LanguageChoice::Automatic;
    // Why 截图热键's text was not taken and the default stands in for it, for the log; empty
    // when it was taken or is not there.
    std::u16string hotkeyRefusal = {};
    bool saveDocumentPictures = false;
    std::u16string excludedPrograms = {};  // "a.exe;b.exe"
    friend bool operator==(const ExtendedSettings&, const ExtendedSettings&) = default;
};

ExtendedSettings ReadExtendedSettings(const ConfigStore& store);

void WriteCaptureHotkey(ConfigStore& store, const std::optional<Hotkey>& hotkey);
void WriteMinimizeToTray(ConfigStore& store, bool on);
void WriteDetectOnStart(ConfigStore& store, bool on);
void WriteBalloons(ConfigStore& store, bool on);
void WriteKeepPicture(ConfigStore& store, bool on);
void WriteExcludedPrograms(ConfigStore& store, const std::u16string& list);
void WriteLanguage(ConfigStore& store, LanguageChoice choice);
