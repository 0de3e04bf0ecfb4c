#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/HotkeyText.h"
#include "app/TrayMenu.h"
#include "text/Language.h"

// The platform behind the tray icon, its menu, the capture key and start with Windows.

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // Adds the icon or updates it: the second look while detection is on, and the tooltip.
    // False when the shell did not take it (not ready yet); the caller tries again later.
    virtual bool Show(bool detecting, const std::u16string& tooltip) = 0;
    // A balloon from the icon with the program's own icon; quiet time is respected.
    virtual void Balloon(const std::u16string& title, const std::u16string& text) = 0;
    virtual void Remove() = 0;
};

// How registering a key went: taken by another program, or refused for another reason (a key
// the system does not take), with the system's words for it.
struct HotkeyRegistered {
    bool done = false;
    bool taken = false;
    std::u16string reason;
};

class HotkeyRegistration {
public:
    virtual ~HotkeyRegistration() = default;
    // Replaces the registered key by this one (MOD_NOREPEAT).
    virtual HotkeyRegistered Register(const Hotkey& hotkey) = 0;
    virtual void Unregister() = 0;
};

class Autostart {
public:
    virtual ~Autostart() = default;
    virtual std::optional<std::u16string> RunValue() = 0;  // nullopt: no value
    virtual void SetRunValue(const std::u16string& value) = 0;
    virtual void RemoveRunValue() = 0;
};

// The choices of the capture-key dialog.
struct KeyDialogChoice {
    std::optional<Hotkey> hotkey;
    bool detectOnStart = false;
    bool balloons = false;
    LanguageChoice language = LanguageChoice::Automatic;
    friend bool operator==(const KeyDialogChoice&, const KeyDialogChoice&) = default;
};

// The menu, the dialog and the window as the tray drives them.
class TrayWindow {
public:
    virtual ~TrayWindow() = default;
    // Shows the menu at the pointer, in front, and returns the chosen command (None: closed).
    virtual TrayCommand ChooseFromMenu(const std::vector<TrayMenuItem>& items) = 0;
    // Runs the dialog modally; nullopt when it was cancelled.
    virtual std::optional<KeyDialogChoice> RunKeyDialog(const KeyDialogChoice& current) = 0;
    // Shows the window, restored if it was minimised or hidden, and brings it to the front.
    virtual void ShowInFront() = 0;
    virtual void HideToTray() = 0;
    // Calls TrayHandlers::OnIconRetry in a second.
    virtual void RetryIconLater() = 0;
    // Calls TrayHandlers::OnHotkeyRetry in a minute.
    virtual void RetryHotkeyLater() = 0;
    // What the window's close button does.
    virtual void Close() = 0;
    // Opens a file in its default program; failures are not reported.
    virtual void OpenFile(const std::u16string& path) = 0;
    // The controls' texts changed their widths (another language): the window lays them out anew.
    virtual void LayOutAgain() = 0;
};
