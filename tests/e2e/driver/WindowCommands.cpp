// Finding, reading and clicking windows of other processes.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Command.h"
#include "WindowWords.h"
#include "platform/ScopedBitmapDC.h"
#include "platform/ScopedDC.h"

namespace {


template <typename Predicate>
HWND WaitFor(int timeoutMs, Predicate find) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND found = find()) return found;
        if (static_cast<int>(GetTickCount() - start) >= timeoutMs) return nullptr;
        Sleep(20);
    }
}

// find <class|-> <titlehex|-> <timeout-ms>: a visible top-level window.
std::string Find(const std::vector<std::string>& args) {
    if (args.size() != 3) return "err usage";
    const std::string cls = args[0] == "-" ? "" : args[0];
    const std::string title = FromHex(args[1]);
    HWND found = WaitFor(std::stoi(args[2]), [&]() -> HWND {
        HWND window = FindWindowA(cls.empty() ? nullptr : cls.c_str(), args[1] == "-" ? nullptr : title.c_str());
        return window && IsWindowVisible(window) ? window : nullptr;
    });
    return found ? "ok " + WindowWord(found) : "err timeout";
}

// True when the window and every window inside it have painted all they were asked to: no
// update region is left. The program's own paint clears it; the screen shows the result once
// Wine has flushed the window's surface, so a screen check still polls after this.
bool PaintedThrough(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    bool painted = true;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
                *reinterpret_cast<bool*>(param) = false;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&painted));
    return painted;
}

// Which system icon a message box shows: its pixels on the screen are compared with each
// candidate drawn at the same size; only pixels the icon covers fully (the same on black and on
// white) count. Waits for the box to paint, then for the screen to show it: a busy machine is
// slower, never a different answer.
std::string IconKind(HWND icon) {
    if (!icon || !IsWindowVisible(icon)) return "none";
    RECT client{};
    GetClientRect(icon, &client);
    POINT origin{0, 0};
    ClientToScreen(icon, &origin);
    const int w = client.right, h = client.bottom;
    struct Candidate { LPCWSTR id; const char* name; std::vector<COLORREF> pixels; std::vector<bool> opaque; };
    Candidate candidates[] = {{IDI_QUESTION, "question", {}, {}}, {IDI_HAND, "error", {}, {}},
                              {IDI_ASTERISK, "information", {}, {}}, {IDI_EXCLAMATION, "warning", {}, {}}};
    ScopedWindowDC screen(nullptr);
    for (Candidate& c : candidates) {
        ScopedBitmapDC onBlack = ScopedBitmapDC::Compatible(screen.get(), w, h);
        ScopedBitmapDC onWhite = ScopedBitmapDC::Compatible(screen.get(), w, h);
        PatBlt(onBlack.get(), 0, 0, w, h, BLACKNESS);
        PatBlt(onWhite.get(), 0, 0, w, h, WHITENESS);
        HICON drawn = LoadIconW(nullptr, c.id);
        DrawIconEx(onBlack.get(), 0, 0, drawn, w, h, 0, nullptr, DI_NORMAL);
        DrawIconEx(onWhite.get(), 0, 0, drawn, w, h, 0, nullptr, DI_NORMAL);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const COLORREF black = GetPixel(onBlack.get(), x, y);
                c.pixels.push_back(black);
                c.opaque.push_back(black == GetPixel(onWhite.get(), x, y));
            }
    }
    const DWORD start = GetTickCount();
    while (!PaintedThrough(GetAncestor(icon, GA_ROOT)) && GetTickCount() - start < 10000) Sleep(20);
    for (int attempt = 0; attempt == 0 || GetTickCount() - start < 10000; ++attempt) {
        if (attempt > 0) Sleep(20);
        std::vector<COLORREF> shown;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) shown.push_back(GetPixel(screen.get(), origin.x + x, origin.y + y));
        for (const Candidate& c : candidates) {
            int covered = 0, differing = 0;
            for (size_t i = 0; i < shown.size(); ++i) {
                if (!c.opaque[i]) continue;
                ++covered;
                differing += shown[i] != c.pixels[i];
            }
            if (covered > w * h / 4 && differing == 0) return c.name;
        }
    }
    return "unknown";
}

struct BoxSearch {
    DWORD process;
    HWND found;
};

// findbox <pid|0> <timeout-ms>: a visible message box (dialog class) of that process: its title,
// text, buttons, icon (question, error, information, warning, none or unknown) and owner.
std::string FindBox(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    BoxSearch search{static_cast<DWORD>(std::stoul(args[0])), nullptr};
    HWND box = WaitFor(std::stoi(args[1]), [&]() -> HWND {
        search.found = nullptr;
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<BoxSearch*>(param);
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                if (IsWindowVisible(window) && ClassOf(window) == "#32770" && (s->process == 0 || s->process == process)) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    });
    if (!box) return "err timeout";
    // A message box's text is the static control with id 0xFFFF.
    HWND message = GetDlgItem(box, 0xFFFF);
    const LONG style = GetWindowLongA(box, GWL_STYLE);
    std::string buttons;
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
        if (HWND button = GetDlgItem(box, id); button && IsWindowVisible(button)) buttons += std::to_string(id) + ",";
    }
    // The icon's static control: id 0x14 on Windows, 0x440 in Wine; hidden when there is no icon.
    HWND icon = GetDlgItem(box, 0x0014);
    if (!icon) icon = GetDlgItem(box, 0x0440);
    (void)style;
    return "ok " + WindowWord(box) + " " + ToHex(TextOf(box)) + " " + ToHex(message ? TextOf(message) : "") + " " +
           (buttons.empty() ? "-" : buttons) + " " + IconKind(icon) + " " + WindowWord(GetWindow(box, GW_OWNER));
}

struct BoxCounting {
    DWORD process;
    int count;
};

// boxcount <pid|0>: how many message boxes (dialog class) of that process are visible.
std::string BoxCount(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    BoxCounting counting{static_cast<DWORD>(std::stoul(args[0])), 0};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* c = reinterpret_cast<BoxCounting*>(param);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (IsWindowVisible(window) && ClassOf(window) == "#32770" && (c->process == 0 || c->process == process))
                ++c->count;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&counting));
    return "ok " + std::to_string(counting.count);
}

struct ChildSearch {
    int id;
    HWND found;
};

// control <parent> <id>: the descendant window with that control id.
std::string ControlById(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    ChildSearch search{std::stoi(args[1]), nullptr};
    EnumChildWindows(
        ParseWindow(args[0]),
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<ChildSearch*>(param);
            if (GetDlgCtrlID(window) == s->id) { s->found = window; return FALSE; }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found ? "ok " + WindowWord(search.found) : "err no such control";
}

std::string Text(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    return "ok " + ToHex(TextOf(ParseWindow(args[0])));
}

std::string SetText(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    const std::string text = FromHex(args[1]);
    SendMessageA(ParseWindow(args[0]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return "ok";
}

std::string Check(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    return "ok " + std::to_string(SendMessageA(ParseWindow(args[0]), BM_GETCHECK, 0, 0));
}

// rect <window>: the window's rectangle, and its client size, in screen pixels.
std::string Rect(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    HWND window = ParseWindow(args[0]);
    RECT r{}, c{};
    if (!GetWindowRect(window, &r)) return "err no window";
    GetClientRect(window, &c);
    return "ok " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom) + " " + std::to_string(c.right) + " " + std::to_string(c.bottom);
}

// crect <window>: left, top, width, height relative to the parent's client area.
std::string ChildRect(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    HWND window = ParseWindow(args[0]);
    RECT r{};
    if (!GetWindowRect(window, &r)) return "err no window";
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return "ok " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
           std::to_string(r.bottom - r.top);
}

// state <window>: exists, visible, enabled, process id, style.
std::string State(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    HWND window = ParseWindow(args[0]);
    if (!IsWindow(window)) return "ok 0 0 0 0 0";
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return "ok 1 " + std::to_string(IsWindowVisible(window) ? 1 : 0) + " " + std::to_string(IsWindowEnabled(window) ? 1 : 0) +
           " " + std::to_string(process) + " " + std::to_string(static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)));
}

// answerbusy <hwnd> <timeoutms>: waits until the window is disabled (under a box, or while a
// save encodes and writes), then sends it WM_NULL; "ok 1" when the answer came while it was
// still disabled, i.e. during that work.
std::string AnswerBusy(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    HWND window = ParseWindow(args[0]);
    const DWORD timeout = std::stoul(args[1]);
    const DWORD start = GetTickCount();
    while (IsWindowEnabled(window)) {
        if (!IsWindow(window) || GetTickCount() - start > timeout) return "err never disabled";
        Sleep(1);
    }
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeout, &result)) return "err no answer";
    return std::string("ok ") + (IsWindowEnabled(window) ? "0" : "1");
}

// click <button>: posted, since a click that opens a modal box would block a sent one.
std::string Click(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    return PostMessageA(ParseWindow(args[0]), BM_CLICK, 0, 0) ? "ok" : "err post failed";
}

std::string Close(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    return PostMessageA(ParseWindow(args[0]), WM_CLOSE, 0, 0) ? "ok" : "err post failed";
}

// endsession <window> <timeout-ms>: the session's end as Windows tells it to a program, sent:
// WM_QUERYENDSESSION, then WM_ENDSESSION. "ok <answer> <query ms> <end ms>": how long each took
// to return; the process may be ended once the second has.
std::string EndSession(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    HWND window = ParseWindow(args[0]);
    const UINT timeout = std::stoul(args[1]);
    DWORD_PTR answer = 0, ignored = 0;
    const DWORD start = GetTickCount();
    if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, timeout, &answer)) return "err no answer to the query";
    const DWORD queried = GetTickCount();
    if (!SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, timeout, &ignored)) return "err no answer to the end";
    const DWORD ended = GetTickCount();
    return "ok " + std::to_string(answer) + " " + std::to_string(queried - start) + " " + std::to_string(ended - queried);
}

// boxclick <box> <button-id>: presses a message box's button.
std::string BoxClick(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    HWND button = GetDlgItem(ParseWindow(args[0]), std::stoi(args[1]));
    if (!button) return "err no such button";
    return PostMessageA(button, BM_CLICK, 0, 0) ? "ok" : "err post failed";
}

// resize <window> <width> <height>: the outer size.
std::string Resize(const std::vector<std::string>& args) {
    if (args.size() != 3) return "err usage";
    return SetWindowPos(ParseWindow(args[0]), nullptr, 0, 0, std::stoi(args[1]), std::stoi(args[2]),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)
               ? "ok"
               : "err resize failed";
}

// key <window> <virtual-key>: a posted key press and release.
std::string Key(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    HWND window = ParseWindow(args[0]);
    const WPARAM key = std::stoul(args[1], nullptr, 0);
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
    return "ok";
}

// focus <window>: the window that has the keyboard focus in that window's thread, or 0.
std::string Focus(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(ParseWindow(args[0]), nullptr), &info)) return "ok 0";
    return "ok " + WindowWord(info.hwndFocus);
}

// screen: the primary screen's size as the program sees it.
std::string Screen(const std::vector<std::string>&) {
    return "ok " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " + std::to_string(GetSystemMetrics(SM_CYSCREEN));
}

// wtext <hwnd>: the text as hex of UTF-16LE.
std::string WideText(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    return "ok " + ToHex(Utf16Bytes(WideTextOf(ParseWindow(args[0]))));
}

// wsettext <hwnd> <hex of UTF-16LE|->: sets the text by the W message.
std::string WideSetText(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    const std::wstring text = TextOfUtf16Bytes(args[1] == "-" ? std::string() : FromHex(args[1]));
    SendMessageW(ParseWindow(args[0]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return "ok";
}

// acp: the ANSI code page of the driver's Wine session (the program's, in the same wineserver).
std::string AnsiCodePage(const std::vector<std::string>&) { return "ok " + std::to_string(GetACP()); }

// child <window>: its first child window.
std::string Child(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    HWND child = GetWindow(ParseWindow(args[0]), GW_CHILD);
    return child ? "ok " + WindowWord(child) : "err no child";
}

// monitors: the virtual screen's left, top, width and height, then the number of monitors.
std::string Monitors(const std::vector<std::string>&) {
    return "ok " + std::to_string(GetSystemMetrics(SM_XVIRTUALSCREEN)) + " " +
           std::to_string(GetSystemMetrics(SM_YVIRTUALSCREEN)) + " " +
           std::to_string(GetSystemMetrics(SM_CXVIRTUALSCREEN)) + " " +
           std::to_string(GetSystemMetrics(SM_CYVIRTUALSCREEN)) + " " + std::to_string(GetSystemMetrics(SM_CMONITORS));
}

// painted <window> <timeout-ms>: waits until the window is visible, answers messages and has
// painted everything; "err timeout" when it has not by then.
std::string Painted(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    HWND window = ParseWindow(args[0]);
    HWND done = WaitFor(std::stoi(args[1]), [&]() -> HWND {
        if (!IsWindow(window) || !IsWindowVisible(window)) return nullptr;
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored)) return nullptr;
        return PaintedThrough(window) ? window : nullptr;
    });
    return done ? "ok" : "err timeout";
}

// toplevels: the classes of every visible top-level window, with the process that owns each, so
// a case can tell that no window of an earlier one is left.
std::string TopLevels(const std::vector<std::string>&) {
    std::string listed;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            if (!IsWindowVisible(window)) return TRUE;
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            *reinterpret_cast<std::string*>(param) += " " + ToHex(ClassOf(window)) + ":" + std::to_string(process);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&listed));
    return "ok" + listed;
}

// dpi: the system's display scale as a program sees it, in dots per inch.
std::string Dpi(const std::vector<std::string>&) {
    ScopedWindowDC screen(nullptr);
    return "ok " + std::to_string(GetDeviceCaps(screen.get(), LOGPIXELSX));
}

const CommandRegistration registrations[] = {
    {"acp", AnsiCodePage}, {"wtext", WideText}, {"wsettext", WideSetText},
    {"find", Find},   {"findbox", FindBox}, {"boxcount", BoxCount}, {"control", ControlById}, {"text", Text},       {"settext", SetText},
    {"check", Check}, {"rect", Rect}, {"crect", ChildRect},       {"state", State}, {"answerbusy", AnswerBusy},         {"click", Click},     {"close", Close}, {"endsession", EndSession},
    {"boxclick", BoxClick}, {"resize", Resize}, {"key", Key},         {"screen", Screen},
    {"focus", Focus},
    {"child", Child}, {"monitors", Monitors}, {"painted", Painted}, {"toplevels", TopLevels}, {"dpi", Dpi},
};

}  // namespace
