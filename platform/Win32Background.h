#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "app/StartupIdentity.h"
#include "app/TrayPorts.h"

// The capture key, registered for the main window with MOD_NOREPEAT under kHotkeyId.
class Win32Hotkey : public HotkeyRegistration {
public:
    static constexpr int kHotkeyId = 1;
    explicit Win32Hotkey(HWND owner) : owner_(owner) {}
    ~Win32Hotkey() override { Unregister(); }
    Win32Hotkey(const Win32Hotkey&) = delete;
    Win32Hotkey& operator=(const Win32Hotkey&) = delete;

    HotkeyRegistered Register(const Hotkey& hotkey) override;
    void Unregister() override;

private:
    HWND owner_;  // the main window
    HWND registeredFor_ = nullptr;
};

// The value 映匣 under HKCU\Software\Microsoft\Windows\CurrentVersion\Run.
class Win32Autostart : public Autostart {
public:
    std::optional<std::u16string> RunValue() override;
    void SetRunValue(const std::u16string& value) override;
    void RemoveRunValue() override;
};

// The full path of this program file, in its long form.
std::u16string ProgramPath();

// The folder in its long form (not 8.3), as the instance key must see it however it was started.
std::u16string LongFolderPath(const std::u16string& folder);

// What the file system says the folder is (GetFileInformationByHandle on the folder itself);
// nothing when it cannot be opened.
std::optional<FolderFileId> FolderFileIdOf(const std::u16string& folder);

// The arguments of the command line after the program's own name.
std::u16string CommandLineArguments();

// Asks the copy of the program that runs from the folder to show its window in front: every
// main window gets the folder's registered message, and may take the foreground.
void AskRunningCopyToShow(const std::u16string& messageName);
