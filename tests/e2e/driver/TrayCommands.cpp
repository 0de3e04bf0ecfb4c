// The notification area, popup menus, the Run value and global keys, as the tray's cases need them.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Command.h"
#include "WindowWords.h"

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValueName[] = L"\u6620\u5323";  // 映匣
constexpr int kHeldKeyId = 77;

struct ClassSearch {
    const char* cls;
    bool needsText;
    HWND found;
};

// The first visible top-level window of the class (with a text, if asked), waiting up to the time.
HWND FindVisible(const char* cls, bool needsText, int timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        ClassSearch search{cls, needsText, nullptr};
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<ClassSearch*>(param);
                if (IsWindowVisible(window) && ClassOf(window) == s->cls && (!s->needsText || !TextOf(window).empty())) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        if (static_cast<int>(GetTickCount() - start) >= timeoutMs) return nullptr;
        Sleep(20);
    }
}

// trayicon: where Wine's tray window draws its first icon (12 px in from its bottom left).
std::string TrayIcon(const std::vector<std::string>&) {
    HWND tray = FindWindowA(nullptr, "Wine System Tray");
    RECT r{};
    if (!tray || !IsWindowVisible(tray) || !GetWindowRect(tray, &r)) return "err no tray window";
    return "ok " + std::to_string(r.left + 12) + " " + std::to_string(r.bottom - 12);
}

// tooltip <timeout-ms>: a shown tooltip with its text (a tooltip answers WM_GETTEXT with its tip).
std::string Tooltip(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    HWND tip = FindVisible("tooltips_class32", true, std::stoi(args[0]));
    return tip ? "ok " + WindowWord(tip) + " " + ToHex(TextOf(tip)) : "err timeout";
}

// menu <timeout-ms>: a shown popup menu.
std::string Menu(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    HWND menu = FindVisible("#32768", false, std::stoi(args[0]));
    return menu ? "ok " + WindowWord(menu) : "err timeout";
}

// runvalue: the Run value 映匣 as hex of UTF-16LE, or "none".
std::string RunValue(const std::vector<std::string>&) {
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return "ok none";
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return "ok none";
    value.resize(wcslen(value.c_str()));
    return "ok " + ToHex(std::string(reinterpret_cast<const char*>(value.data()), value.size() * sizeof(wchar_t)));
}

// setrunvalue <hex of UTF-16LE>: another copy's value, or one written by hand.
std::string SetRunValue(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    const std::string bytes = FromHex(args[0]);
    std::wstring value(bytes.size() / sizeof(wchar_t), L'\0');
    std::copy(bytes.begin(), bytes.begin() + value.size() * sizeof(wchar_t), reinterpret_cast<char*>(value.data()));
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName, REG_SZ, value.c_str(),
                                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    return status == ERROR_SUCCESS ? "ok" : "err " + std::to_string(status);
}

std::string DeleteRunValue(const std::vector<std::string>&) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName);
    return "ok";
}

// holdkey <modifiers> <virtual-key>: the driver takes a global key, as another program would.
std::string HoldKey(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    if (!RegisterHotKey(nullptr, kHeldKeyId, std::stoul(args[0], nullptr, 0), std::stoul(args[1], nullptr, 0)))
        return "err " + std::to_string(GetLastError());
    return "ok";
}

// freekey: gives the held key back; "ok 0" when none was held.
std::string FreeKey(const std::vector<std::string>&) { return UnregisterHotKey(nullptr, kHeldKeyId) ? "ok 1" : "ok 0"; }

// minimize <window>: what the caption's minimise button does.
std::string Minimize(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    HWND window = reinterpret_cast<HWND>(std::stoull(args[0], nullptr, 0));
    return PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0) ? "ok" : "err post failed";
}

// iconic <window>: 1 while the window is minimised.
std::string Iconic(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    return std::string("ok ") + (IsIconic(reinterpret_cast<HWND>(std::stoull(args[0], nullptr, 0))) ? "1" : "0");
}

// foreground: the window in front.
std::string Foreground(const std::vector<std::string>&) { return "ok " + WindowWord(GetForegroundWindow()); }

// findany <class> <timeout-ms>: a top-level window of the class, shown or not.
std::string FindAny(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = FindWindowA(args[0].c_str(), nullptr)) return "ok " + WindowWord(window);
        if (static_cast<int>(GetTickCount() - start) >= std::stoi(args[1])) return "err timeout";
        Sleep(20);
    }
}

// hotkeyvalue <control>: what a hotkey control holds: the key code and its modifier flags, in hex.
std::string HotkeyValue(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    HWND control = reinterpret_cast<HWND>(std::stoull(args[0], nullptr, 0));
    char value[16];
    std::snprintf(value, sizeof value, "%04x", unsigned(LOWORD(SendMessageW(control, HKM_GETHOTKEY, 0, 0))));
    return std::string("ok ") + value;
}

const CommandRegistration registrations[] = {
    {"minimize", Minimize}, {"iconic", Iconic}, {"foreground", Foreground}, {"findany", FindAny},
    {"trayicon", TrayIcon}, {"tooltip", Tooltip}, {"menu", Menu}, {"runvalue", RunValue},
    {"setrunvalue", SetRunValue}, {"delrunvalue", DeleteRunValue}, {"holdkey", HoldKey}, {"freekey", FreeKey},
    {"hotkeyvalue", HotkeyValue},
};

}  // namespace
