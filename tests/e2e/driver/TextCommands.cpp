// What another program's windows say and whether their texts fit: each control with its text
// measured in the font the control is given, and the texts a popup menu shows.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Command.h"
#include "WindowWords.h"
#include "platform/ScopedBitmapDC.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/ScopedSelection.h"

namespace {


// Adds " word" to an answer. (Appending avoids GCC 12's false -Wrestrict on " " + std::string.)
void AddWord(std::string& answer, const std::string& word) {
    answer += ' ';
    answer += word;
}

std::string Hex(const std::wstring& text) { return ToHex(Utf16Bytes(text)); }

// A font is a handle of the process that made it, which no other process can read (Wine refuses
// GetObject on it). The driver makes the same font the way the program's windows get theirs, in
// the same prefix at the same DPI:
//   message  the system's message font (the main window's controls)
//   dialog   the dialog template's "MS Shell Dlg", 9 points (the capture key's dialog)
//   overlay  宋体, 12 by 6 pixels at 96 DPI, ANSI charset (the overlay's panel and box)
HFONT FontOfKind(const std::string& kind, int dpi) {
    if (kind == "message") {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (kind == "dialog")
        return CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                           L"MS Shell Dlg");
    if (kind == "overlay")
        return CreateFontW(MulDiv(12, dpi, 96), MulDiv(6, dpi, 96), 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, 0,
                           0, 0, FF_SWISS, L"\u5B8B\u4F53");
    return nullptr;
}

// textfit <window> <message|dialog|overlay> [wrap-width]: the window's text measured in the font
// of that kind, one line after another ("\r\n" between them); each line whole, or wrapped at
// spaces into wrap-width as DrawText's DT_WORDBREAK does. Answers the font's height, the window's
// client width and height, then each line's measured width and height.
std::string TextFit(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 3) return "err usage";
    HWND window = ParseWindow(args[0]);
    const int wrap = args.size() == 3 ? std::stoi(args[2]) : 0;
    ScopedWindowDC screen(nullptr);
    ScopedFont font(FontOfKind(args[1], GetDeviceCaps(screen.get(), LOGPIXELSY)));
    if (!font) return "err no font of kind " + args[1];
    LOGFONTW logical{};
    GetObjectW(font.get(), sizeof logical, &logical);
    RECT client{};
    GetClientRect(window, &client);
    ScopedSelection selected(screen.get(), font.get());
    std::string answer = "ok";
    AddWord(answer, std::to_string(logical.lfHeight < 0 ? -logical.lfHeight : logical.lfHeight));
    AddWord(answer, std::to_string(client.right));
    AddWord(answer, std::to_string(client.bottom));
    const std::wstring text = WideTextOf(window);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L"\r\n", start);
        const std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        RECT box{0, 0, wrap, 0};
        DrawTextW(screen.get(), line.c_str(), -1, &box, DT_CALCRECT | (wrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE));
        AddWord(answer, std::to_string(box.right - box.left));
        AddWord(answer, std::to_string(box.bottom - box.top));
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
    return answer;
}

// children <window>: every descendant as id:class:texthex, its text read by the W message.
std::string Children(const std::vector<std::string>& args) {
    if (args.size() != 1) return "err usage";
    std::vector<HWND> found;
    EnumChildWindows(
        ParseWindow(args[0]),
        [](HWND child, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    std::string answer = "ok";
    for (HWND child : found)
        AddWord(answer, WindowWord(child) + ":" + std::to_string(GetDlgCtrlID(child)) + ":" + ClassOf(child) + ":" +
                            Hex(WideTextOf(child)));
    return answer;
}

// Luminance (0-255) of each pixel of a 32-bit top-down picture drawn by `paint` on a DC.
template <typename Paint>
std::vector<int> Luminance(int width, int height, Paint paint) {
    ScopedWindowDC screen(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    ScopedBitmapDC canvas(screen.get(), CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::vector<int> luminance;
    if (!canvas || !bits) return luminance;
    paint(canvas.get(), screen.get());
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; i < width * height; ++i)
        luminance.push_back((((pixels[i] >> 16) & 255) * 3 + ((pixels[i] >> 8) & 255) * 6 + (pixels[i] & 255)) / 10);
    return luminance;
}

// menutext <menu window> <texthex of UTF-16LE>: where a shown popup menu shows the text whole.
// A process cannot read another's menu (Wine refuses its handle), so the text is drawn here in
// the system's menu font and looked for among the menu's pixels on the screen: each pixel the
// text inks must be dark where its surroundings are light, or light where they are dark (a
// highlighted item), with a few pixels of slack for an access key's underline and the edges of
// letters. Answers "ok x y" within the menu, or "err not shown".
std::string MenuText(const std::vector<std::string>& args) {
    if (args.size() != 2) return "err usage";
    HWND menu = ParseWindow(args[0]);
    const std::wstring text = TextOfUtf16Bytes(FromHex(args[1]));
    RECT place{};
    if (!GetWindowRect(menu, &place)) return "err no window";
    const int menuWidth = place.right - place.left, menuHeight = place.bottom - place.top;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    ScopedFont font(CreateFontIndirectW(&metrics.lfMenuFont));
    RECT box{0, 0, 0, 0};
    {
        ScopedWindowDC screen(nullptr);
        ScopedSelection selected(screen.get(), font.get());
        DrawTextW(screen.get(), text.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_HIDEPREFIX);
    }
    const int width = box.right + 2, height = box.bottom + 2;
    const std::vector<int> drawn = Luminance(width, height, [&](HDC dc, HDC) {
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ScopedSelection selected(dc, font.get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        RECT at{1, 1, width - 1, height - 1};
        DrawTextW(dc, text.c_str(), -1, &at, DT_SINGLELINE | DT_HIDEPREFIX);
    });
    const std::vector<int> shown = Luminance(menuWidth, menuHeight, [&](HDC dc, HDC screen) {
        BitBlt(dc, 0, 0, menuWidth, menuHeight, screen, place.left, place.top, SRCCOPY);
    });
    if (drawn.empty() || shown.empty()) return "err no pixels";
    std::vector<int> ink, paper;
    for (int i = 0; i < width * height; ++i) {
        if (drawn[i] < 90) ink.push_back(i);
        if (drawn[i] > 245) paper.push_back(i);
    }
    if (ink.empty()) return "err nothing drawn";
    const int slack = 4 + static_cast<int>(ink.size()) / 25;
    for (int y = 0; y + height <= menuHeight; ++y) {
        for (int x = 0; x + width <= menuWidth; ++x) {
            auto at = [&](int i) { return shown[(y + i / width) * menuWidth + x + i % width]; };
            long inkSum = 0, paperSum = 0;
            for (int i : ink) inkSum += at(i);
            for (int i : paper) paperSum += at(i);
            const int inkMean = static_cast<int>(inkSum / static_cast<long>(ink.size()));
            const int paperMean = static_cast<int>(paperSum / static_cast<long>(paper.size()));
            if (std::abs(inkMean - paperMean) < 60) continue;
            const int middle = (inkMean + paperMean) / 2;
            const bool darkInk = inkMean < paperMean;
            int wrong = 0;
            for (int i : ink) wrong += (at(i) < middle) != darkInk;
            for (int i : paper) wrong += (at(i) < middle) == darkInk;
            if (wrong <= slack) return "ok " + std::to_string(x) + " " + std::to_string(y);
        }
    }
    return "err not shown";
}

// menus: every shown popup menu (class #32768): a menu and the submenus open from it.
std::string Menus(const std::vector<std::string>&) {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            if (IsWindowVisible(window) && ClassOf(window) == "#32768") reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    std::string answer = "ok";
    for (auto it = found.rbegin(); it != found.rend(); ++it) AddWord(answer, WindowWord(*it));
    return answer;
}

const CommandRegistration registrations[] = {
    {"textfit", TextFit}, {"children", Children}, {"menutext", MenuText}, {"menus", Menus},
};

}  // namespace
