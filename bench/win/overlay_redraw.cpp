// Cost of one overlay redraw per mouse move while a rectangle is dragged, on the current
// virtual screen (every monitor, at the DPI of the monitor the pointer is on), next to one
// full BitBlt of that screen measured in the same run (the floor for any redraw that copies the
// whole screen). Each sample includes pumping the messages the drawing causes, so
// window-surface uploads are counted where the platform does them. Also reports the memory an
// open overlay holds for its snapshot and back buffer, against the screen's pixel bytes.
//
//   bench_overlay_redraw.exe [moves]      (default 300)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/BestOf.h"
#include "geometry/DisplayScale.h"
#include "overlay/SelectionHandles.h"
#include "platform/CaptureOverlayRenderer.h"
#include "platform/ScopedBitmapDC.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"
#include "platform/Win32DisplayScale.h"
#include "tests/win/support/RedrawFromScratch.h"

namespace {

using bench_timing::NowMs;

struct Stats {
    double median;
    double mean;
};

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

Stats Measure(int moves, const std::function<void(int)>& step) {
    std::vector<double> ms;
    for (int i = 0; i < moves; ++i) {
        const double start = NowMs();
        step(i);
        GdiFlush();
        Pump();
        ms.push_back(NowMs() - start);
    }
    double sum = 0;
    for (double v : ms) sum += v;
    std::nth_element(ms.begin(), ms.begin() + moves / 2, ms.end());
    return {ms[moves / 2], sum / moves};
}

// A drag from near the top-left toward the bottom-right of the virtual screen, across every
// monitor border on the way, one scene per mouse move, the box following.
OverlayScene DragScene(int i, int moves, const ScreenLayout& layout) {
    const Area& s = layout.virtualScreen;
    OverlayScene scene;
    const Point start{s.left + 200, s.top + 150};
    const Point pointer{start.x + static_cast<int>(static_cast<long long>(s.width - 400) * i / moves),
                        start.y + static_cast<int>(static_cast<long long>(s.height - 300) * i / moves)};
    scene.selection = Normalized({start.x, start.y, pointer.x, pointer.y});
    LayoutHandles(scene.selection, scene.handles, layout.monitors);
    scene.frameWidth = SelectionFrameWidth(scene.selection, layout.monitors);
    scene.coordinateBox = true;
    scene.pointer = pointer;
    scene.pointerMonitor = MonitorAt(layout.monitors, pointer);
    return scene;
}

// Memory the process holds in RAM. (Wine reports no private or pagefile bytes; the bitmaps' pixels
// are resident once they have been written, as the snapshot and the back buffer are at once.)
double ResidentMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    const ScreenLayout layout = CurrentScreenLayout();
    const Area& screen = layout.virtualScreen;

    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OverlayRedrawBench";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, screen.left,
                                  screen.top, screen.width, screen.height, nullptr, nullptr, wc.hInstance, nullptr);
    Pump();

    const double memoryBefore = ResidentMegabytes();
    ScopedBitmapDC snapshot;
    int bitsPerPixel = 0;
    {
        ScopedWindowDC screenDC(nullptr);
        bitsPerPixel = GetDeviceCaps(screenDC.get(), BITSPIXEL);
        snapshot = ScopedBitmapDC::Compatible(screenDC.get(), screen.width, screen.height);
        UseScreenCoordinates(snapshot.get(), screen);
        BitBlt(snapshot.get(), screen.left, screen.top, screen.width, screen.height, screenDC.get(), screen.left,
               screen.top, SRCCOPY);
    }
    const int dpi = MonitorAt(layout.monitors, {screen.left + screen.width / 2, screen.top + screen.height / 2}).dpi;
    ScopedFont font(CreateFontW(ScaleToDpi(12, dpi), ScaleToDpi(6, dpi), 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                                ANSI_CHARSET, 0, 0, 0, FF_SWISS, L"宋体"));
    const OverlayStyle style{RGB(10, 100, 130), 0, 0, font.get()};
    ScopedWindowDC windowDC(window);
    HDC target = windowDC.get();
    UseScreenCoordinates(target, screen);

    const Stats blit = Measure(moves, [&](int) {
        BitBlt(target, screen.left, screen.top, screen.width, screen.height, snapshot.get(), screen.left, screen.top,
               SRCCOPY);
    });
    const Stats scratch = Measure(moves, [&](int i) {
        RedrawFromScratch(target, snapshot.get(), screen, DragScene(i, moves, layout), style);
    });
    OverlayBackBuffer back(snapshot.get(), screen);
    const double memoryOpen = ResidentMegabytes() - memoryBefore;
    back.Redraw(target, DragScene(0, moves, layout), style, true);
    const Stats buffered = Measure(moves, [&](int i) {
        back.Redraw(target, DragScene(i, moves, layout), style, false);
    });

    std::printf("overlay redraw per mouse move, virtual screen %dx%d at (%d,%d), %zu monitor(s), %d DPI, %d moves "
                "(ms: median / mean)\n",
                screen.width, screen.height, screen.left, screen.top, layout.monitors.size(), dpi, moves);
    std::printf("  full-screen BitBlt (limit)          %8.3f / %8.3f\n", blit.median, blit.mean);
    std::printf("  fresh screen-sized bitmap per move  %8.3f / %8.3f   ratio to limit %6.2f / %6.2f\n",
                scratch.median, scratch.mean, scratch.median / blit.median, scratch.mean / blit.mean);
    std::printf("  kept back buffer, changed areas     %8.3f / %8.3f   ratio to limit %6.2f / %6.2f\n",
                buffered.median, buffered.mean, buffered.median / blit.median, buffered.mean / blit.mean);
    std::printf("  before/after                        %8.1fx / %6.1fx\n", scratch.median / buffered.median,
                scratch.mean / buffered.mean);
    const double pixelBytes =
        static_cast<double>(screen.width) * screen.height * (bitsPerPixel / 8) / (1024.0 * 1024.0);
    std::printf("  open overlay: snapshot + back buffer %8.1f MB = %5.2f x the screen's pixel bytes (%.1f MB)\n",
                memoryOpen, memoryOpen / pixelBytes, pixelBytes);
    DestroyWindow(window);
    return 0;
}
