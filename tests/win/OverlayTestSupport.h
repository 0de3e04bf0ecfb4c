#pragma once
// Shared by the overlay tests under Wine: GDI object counting, pixel reading, a full-screen
// test pattern, and scripted input delivered to the overlay while its modal loop runs.
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/CaptureOverlayWindow.h"

namespace overlay_test {

// GDI objects of this process. Wine leaves GetGuiResources unimplemented (it returns 0); its
// GDI handle table, reachable from the process block as on Windows, tells the same: entries
// of 24 bytes whose type byte at offset 14 is non-zero while the object lives.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"  // NtCurrentTeb reads through the gs segment
inline unsigned GdiObjectCount() {
    if (DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return count;
    const auto* peb = reinterpret_cast<const unsigned char*>(NtCurrentTeb()->ProcessEnvironmentBlock);
    const auto* table = *reinterpret_cast<const unsigned char* const*>(peb + 0xF8);
    if (!table) return 0;
    unsigned count = 0;
    for (unsigned i = 0; i < 0x10000; ++i) count += table[i * 24 + 14] != 0;
    return count;
}
#pragma GCC diagnostic pop

// Pixels of a bitmap as 0x00RRGGBB, top row first.
inline std::vector<std::uint32_t> Pixels(HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (auto& p : pixels) p &= 0x00FFFFFF;
    return pixels;
}

// A pattern where every pixel is predictable and neighbours differ.
inline std::uint32_t PatternPixel(int x, int y) {
    return static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | (((x >> 5) + (y >> 5) * 3) & 0xFF));
}

// A full-screen window showing the pattern, kept until destruction; the constructor waits
// until the screen shows it.
class PatternWindow {
public:
    PatternWindow() {
        const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        pixels_.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels_[static_cast<size_t>(y) * w + x] = PatternPixel(x, y);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &PatternWindow::Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "OverlayTestPattern";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                                  wc.hInstance, this);
        UpdateWindow(window_);
        shown_ = WaitUntilShown();
    }
    ~PatternWindow() { DestroyWindow(window_); }
    PatternWindow(const PatternWindow&) = delete;
    PatternWindow& operator=(const PatternWindow&) = delete;

    HWND get() const { return window_; }
    bool shown() const { return shown_; }

    // Until the screen shows the pattern again (an overlay that just closed may still be visible);
    // false when it has not within a minute, which a test asserts on.
    [[nodiscard]] static bool WaitUntilShown() {
        const DWORD start = GetTickCount();
        while (!ShowsPattern()) {
            if (GetTickCount() - start > 60000) return false;
            Pump(20);
        }
        return true;
    }

    static void Pump(DWORD milliseconds) {
        const DWORD end = GetTickCount() + milliseconds;
        MSG message;
        do {
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
            Sleep(5);
        } while (static_cast<LONG>(GetTickCount() - end) < 0);
    }

    static bool ShowsPattern() {
        HDC screen = GetDC(nullptr);
        bool same = true;
        const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        for (POINT p : {POINT{1, 1}, POINT{50, 50}, POINT{500, 300}, POINT{w - 50, 50}, POINT{w - 2, h - 2}}) {
            const COLORREF c = GetPixel(screen, p.x, p.y);
            const std::uint32_t rgb = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
            same = same && rgb == PatternPixel(p.x, p.y);
        }
        ReleaseDC(nullptr, screen);
        return same;
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        }
        auto* self = reinterpret_cast<PatternWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == WM_PAINT && self) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
            BITMAPINFO info{};
            info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, self->pixels_.data(), &info, DIB_RGB_COLORS);
            EndPaint(window, &paint);
            return 0;
        }
        if (message == WM_ERASEBKGND) return 1;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    bool shown_ = false;
    std::vector<std::uint32_t> pixels_;
};

// One step of scripted input: a message posted to the overlay at a client point (the real
// pointer is moved there first, so the pointer queries agree), or a check run in the loop.
struct Step {
    UINT message = 0;
    int x = 0;
    int y = 0;
    WPARAM wParam = 0;
    std::function<void(HWND overlay)> check;
};

inline Step Press(int x, int y) { return {WM_LBUTTONDOWN, x, y, MK_LBUTTON, {}}; }
inline Step Move(int x, int y, bool held = true) { return {WM_MOUSEMOVE, x, y, held ? WPARAM{MK_LBUTTON} : 0, {}}; }
inline Step Release(int x, int y) { return {WM_LBUTTONUP, x, y, 0, {}}; }
inline Step DoubleClick(int x, int y) { return {WM_LBUTTONDBLCLK, x, y, MK_LBUTTON, {}}; }
inline Step RightClick(int x, int y) { return {WM_RBUTTONUP, x, y, 0, {}}; }
inline Step Escape() { return {WM_KEYDOWN, 0, 0, VK_ESCAPE, {}}; }
inline Step CloseRequest() { return {WM_CLOSE, 0, 0, 0, {}}; }
inline Step Check(std::function<void(HWND overlay)> check) { return {0, 0, 0, 0, std::move(check)}; }

// Feeds the steps to the overlay, one every few milliseconds, from a thread timer that the
// overlay's own message loop dispatches. If the overlay is still open two seconds after the
// last step, it is destroyed and the run is marked as hung.
class OverlayScript {
public:
    explicit OverlayScript(std::vector<Step> steps) {
        Current() = this;
        steps_ = std::move(steps);
        timer_ = SetTimer(nullptr, 0, 15, &OverlayScript::Tick);
    }
    ~OverlayScript() {
        KillTimer(nullptr, timer_);
        Current() = nullptr;
    }
    OverlayScript(const OverlayScript&) = delete;
    OverlayScript& operator=(const OverlayScript&) = delete;

    bool hung() const { return hung_; }
    size_t stepsDone() const { return next_; }

private:
    static OverlayScript*& Current() {
        static OverlayScript* current = nullptr;
        return current;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        OverlayScript* self = Current();
        HWND overlay = FindWindowW(kCaptureOverlayClass, nullptr);
        if (!self || !overlay || !IsWindowVisible(overlay)) return;
        if (self->next_ < self->steps_.size()) {
            const Step& step = self->steps_[self->next_++];
            if (step.check) {
                step.check(overlay);
            } else {
                if (step.message != WM_KEYDOWN && step.message != WM_CLOSE) SetCursorPos(step.x, step.y);
                PostMessageA(overlay, step.message, step.wParam, MAKELPARAM(step.x, step.y));
            }
        } else if (++self->idleTicks_ > 2000 / 15) {
            self->hung_ = true;
            DestroyWindow(overlay);
        }
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    int idleTicks_ = 0;
    bool hung_ = false;
    UINT_PTR timer_ = 0;
};

}  // namespace overlay_test
