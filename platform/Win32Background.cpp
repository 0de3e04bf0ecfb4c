/*
 * Carries out the program's dealings with Windows outside its windows: the capture hotkey, the
 * per-user Run value for autostart, long paths and folder file ids, the command line, and handing
 * over to a copy that is already running. Win32Hotkey holds at most one registration, because each
 * Register first undoes the previous one. Win32Autostart reads, writes and deletes the one value
 * under the current user's Run key.
 */
#include "platform/Win32Background.h"

#include <shellapi.h>

#include <vector>

#include "app/StartupIdentity.h"
#include "platform/LongPath.h"
#include "platform/ProcessSetup.h"
#include "platform/ResourceIds.h"
#include "platform/ScopedHandle.h"
#include "platform/SystemError.h"
#include "platform/WideText.h"

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr UINT kModNoRepeat = 0x4000;  // MOD_NOREPEAT: a held key captures once

std::u16string RunValueName() { return std::u16string(kRunValueName); }

}  // namespace

HotkeyRegistered Win32Hotkey::Register(const Hotkey& hotkey) {
    Unregister();
    HWND window = owner_;
    // On failure the old key is already unregistered, so no key is left registered.
    if (!RegisterHotKey(window, kHotkeyId, hotkey.modifiers | kModNoRepeat, hotkey.key)) {
        const DWORD error = GetLastError();
        // The second field tells a key already taken elsewhere apart from other errors.
        return {false, error == ERROR_HOTKEY_ALREADY_REGISTERED, SystemError(error).reason};
    }
    // Kept so that Unregister, and the destructor through it, undo exactly this registration.
    registeredFor_ = window;
    return {true, false, u""};
}

void Win32Hotkey::Unregister() {
    if (!registeredFor_) return;
    UnregisterHotKey(registeredFor_, kHotkeyId);
    registeredFor_ = nullptr;
}

std::optional<std::u16string> Win32Autostart::RunValue() {
    const std::u16string name = RunValueName();
    DWORD bytes = 0;
    // The first call only measures the value in bytes. RRF_NOEXPAND keeps %variables% as stored.
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, Wide(name), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // One spare unit so the text ends in a null even when it is stored without one. For example,
    // 20 bytes give 11 units.
    std::vector<wchar_t> value(bytes / sizeof(wchar_t) + 1);
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, Wide(name), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                     value.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // The text is read up to the first null.
    return TextOf(value.data());
}

void Win32Autostart::SetRunValue(const std::u16string& value) {
    const std::u16string name = RunValueName();
    // The size counts the terminating null: 10 units give 22 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, Wide(name), REG_SZ, Wide(value),
                    static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

void Win32Autostart::RemoveRunValue() {
    const std::u16string name = RunValueName();
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, Wide(name));
}

std::u16string ProgramPath() { return LongFolderPath(ProgramFilePath()); }

std::u16string LongFolderPath(const std::u16string& folder) {
    const DWORD needed = GetLongPathNameW(Wide(folder), nullptr, 0);
    // A path that cannot be resolved comes back as it was given.
    if (needed == 0) return folder;
    std::vector<wchar_t> buffer(needed);
    const DWORD length = GetLongPathNameW(Wide(folder), buffer.data(), needed);
    // A length that is not below the buffer size means the result did not fit, so the given form
    // is kept.
    return length == 0 || length >= needed ? folder : TextOf(buffer.data(), length);
}

std::optional<FolderFileId> FolderFileIdOf(const std::u16string& folder) {
    // A folder opens only with backup semantics; reading its attributes needs no other right.
    ScopedHandle handle(CreateFileW(Wide(LongPath(folder)), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    // The volume serial number together with the 64-bit file index identify the folder whichever
    // path reached it.
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &information)) return std::nullopt;
    return FolderFileId{information.dwVolumeSerialNumber,
                        std::uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

std::u16string CommandLineArguments() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return {};
    std::u16string arguments;
    // Arguments are joined with single spaces, and the quoting is lost: "a b" and c become a b c.
    for (int i = 1; i < count; ++i) arguments += (i > 1 ? u" " : u"") + TextOf(words[i]);
    // The array from CommandLineToArgvW is freed with LocalFree.
    LocalFree(words);
    return arguments;
}

void AskRunningCopyToShow(const std::u16string& messageName) {
    const UINT message = RegisterWindowMessageW(Wide(messageName));
    if (!message) return;
    // The running copy brings its window forward; the foreground is this process's to give.
    AllowSetForegroundWindow(ASFW_ANY);
    // A first copy started a moment ago may not have made its window yet: a few seconds for it.
    for (int waited = 0; waited < 5000; waited += 50) {
        bool posted = false;
        // Every top-level window of the main class gets the message. Posting to even one of them
        // ends the wait.
        for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, YX_MAIN_WINDOW_CLASS, nullptr));)
            posted = PostMessageW(window, message, 0, 0) || posted;
        if (posted) return;
        // Up to 100 rounds, 50 ms apart.
        Sleep(50);
    }
}
