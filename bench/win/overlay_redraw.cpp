// Cost of one overlay redraw per mouse move while a rectangle is dragged, on the current
// screen, next to one full-screen BitBlt measured in the same run (the floor for any redraw
// that copies the whole screen). Each sample includes pumping the messages the drawing causes,
// so window-surface uploads are counted where the platform does them.
//
//   bench_overlay_redraw.exe [moves]      (default 300)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/BestOf.h"
#include "overlay/SelectionHandles.h"
#include "platform/CaptureOverlayRenderer.h"
#include "platform/ScopedBitmapDC.h"
#include "platform/ScopedDC.h"
#include "platform/ScopedGdiObj.h"

namespace {

using bench_timing::NowMs;

struct Stats {
    double median;
    double mean;
};

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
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

// A drag from (200, 150) toward the bottom-right, one scene per mouse move, the box following.
OverlayScene DragScene(int i, int moves, SIZE screen) {
    OverlayScene scene;
    const Point pointer{200 + static_cast<int>(static_cast<long long>(screen.cx - 400) * i / moves),
                        150 + static_cast<int>(static_cast<long long>(screen.cy - 300) * i / moves)};
    scene.selection = Normalized({200, 150, pointer.x, pointer.y});
    LayoutHandles(scene.selection, scene.handles);
    scene.coordinateBox = true;
    scene.pointer = pointer;
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};

    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "OverlayRedrawBench";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, screen.cx,
                                  screen.cy, nullptr, nullptr, wc.hInstance, nullptr);
    Pump();

    ScopedBitmapDC snapshot;
    {
        ScopedWindowDC screenDC(nullptr);
        snapshot = ScopedBitmapDC::Compatible(screenDC.get(), screen.cx, screen.cy);
        BitBlt(snapshot.dc(), 0, 0, screen.cx, screen.cy, screenDC.get(), 0, 0, SRCCOPY);
    }
    ScopedFont font(CreateFontA(12, 6, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "宋体"));
    const OverlayStyle style{RGB(10, 100, 130), 0, 0, font.get()};
    ScopedWindowDC windowDC(window);
    HDC target = windowDC.get();

    const Stats blit = Measure(moves, [&](int) {
        BitBlt(target, 0, 0, screen.cx, screen.cy, snapshot.dc(), 0, 0, SRCCOPY);
    });
    const Stats scratch = Measure(moves, [&](int i) {
        RedrawFromScratch(target, snapshot.dc(), screen, DragScene(i, moves, screen), style);
    });
    OverlayBackBuffer back(snapshot.dc(), screen);
    back.Redraw(target, DragScene(0, moves, screen), style, true);
    const Stats buffered = Measure(moves, [&](int i) {
        back.Redraw(target, DragScene(i, moves, screen), style, false);
    });

    std::printf("overlay redraw per mouse move, %ldx%ld, %d moves (ms: median / mean)\n", screen.cx, screen.cy, moves);
    std::printf("  full-screen BitBlt (limit)          %8.3f / %8.3f\n", blit.median, blit.mean);
    std::printf("  fresh screen-sized bitmap per move  %8.3f / %8.3f   ratio to limit %6.2f / %6.2f\n",
                scratch.median, scratch.mean, scratch.median / blit.median, scratch.mean / blit.mean);
    std::printf("  kept back buffer, changed areas     %8.3f / %8.3f   ratio to limit %6.2f / %6.2f\n",
                buffered.median, buffered.mean, buffered.median / blit.median, buffered.mean / blit.mean);
    std::printf("  before/after                        %8.1fx / %6.1fx\n", scratch.median / buffered.median,
                scratch.mean / buffered.mean);
    DestroyWindow(window);
    return 0;
}
