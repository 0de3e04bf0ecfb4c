/*
 * Reports the DPI of the system, a window or a monitor, and sizes window frames and message fonts
 * for a DPI. Calls that newer systems add are found at run time by Lookup and kept in
 * function-local statics on first use; where one is missing or fails, each function falls back to
 * the older call, which works at the system DPI. CurrentScreenLayout pairs each monitor's
 * rectangle with its DPI.
 */
#include "platform/Win32DisplayScale.h"

#include <utility>

#include "geometry/DisplayScale.h"
#include "platform/ScopedDC.h"

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

template <typename Function>
Function Lookup(const wchar_t* module, const char* name) {
    HMODULE loaded = GetModuleHandleW(module);
    if (!loaded) loaded = LoadLibraryW(module);  // shcore is not loaded by default
    // The function pointer comes back untyped; casting through void* gives it the wanted
    // signature. A missing module or export yields nullptr, which every caller checks.
    return loaded ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loaded, name))) : nullptr;
}

int MonitorDpi(HMONITOR monitor) {
    // Looked up once, on the first call, and reused after.
    static const auto getDpiForMonitor = Lookup<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    // A failed call or a zero DPI falls back to the system DPI; only the horizontal value is used.
    if (getDpiForMonitor && getDpiForMonitor(monitor, kEffectiveDpi, &x, &y) == S_OK && x > 0) {
        return static_cast<int>(x);
    }
    return SystemDpi();
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT area, LPARAM list) {
    reinterpret_cast<Monitors*>(list)->push_back(
        {{area->left, area->top, area->right - area->left, area->bottom - area->top}, MonitorDpi(monitor)});
    return TRUE;
}

}  // namespace

int SystemDpi() {
    ScopedWindowDC screen(nullptr);
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
    // A device that reports no DPI counts as the design DPI.
    return dpi > 0 ? dpi : kDesignDpi;
}

int WindowDpi(HWND window) {
    static const auto getDpiForWindow = Lookup<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

RECT WindowRectForClient(RECT client, DWORD style, DWORD exStyle, int dpi) {
    static const auto adjustForDpi = Lookup<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    if (!adjustForDpi || !adjustForDpi(&client, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        // This older call sizes the frame at the system DPI, whatever dpi asks for.
        AdjustWindowRectEx(&client, style, FALSE, exStyle);
    }
    return client;
}

HFONT CreateMessageFontForDpi(int dpi) {
    static const auto forDpi = Lookup<SystemParametersInfoForDpiFn>(L"user32.dll", "SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    // The font is scaled from the system DPI to dpi: lfHeight -12 at 96 becomes -18 at 144.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

ScreenLayout CurrentScreenLayout() {
    const Area virtualScreen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    Monitors monitors;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    // With no monitor reported, the whole virtual screen stands as one monitor at the system DPI.
    if (monitors.empty()) monitors.push_back({virtualScreen, SystemDpi()});
    return ScreenLayout(virtualScreen, std::move(monitors));
}
