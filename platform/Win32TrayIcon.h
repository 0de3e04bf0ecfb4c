#pragma once
#include <windows.h>
#include <shellapi.h>

#include "app/TrayPorts.h"
#include "platform/ScopedIcon.h"

// The program's icon in the notification area, identified by the main window and an id (no
// GUID: a portable copy moves between folders), version 4 callbacks to kTrayCallbackMessage.
class Win32TrayIcon : public TrayIcon {
public:
    static constexpr UINT kTrayCallbackMessage = WM_APP + 1;

    explicit Win32TrayIcon(HWND owner) : owner_(owner) {}
    ~Win32TrayIcon() override { Remove(); }
    Win32TrayIcon(const Win32TrayIcon&) = delete;
    Win32TrayIcon& operator=(const Win32TrayIcon&) = delete;

    bool Show(bool detecting, const std::u16string& tooltip) override;
    void Balloon(const std::u16string& title, const std::u16string& text) override;
    void Remove() override;

private:
    NOTIFYICONDATAW Data(UINT flags) const;
    void LoadIcons();

    HWND owner_;  // the main window
    HWND addedTo_ = nullptr;  // the window the icon was added for; null while it is not shown
    ScopedIcon icon_;         // small, for the tray's size and DPI
    ScopedIcon detectingIcon_;
    ScopedIcon balloonIcon_;  // large
};
