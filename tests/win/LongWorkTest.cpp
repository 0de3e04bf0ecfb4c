// The save's long work on its own thread: the window thread keeps answering (sent messages,
// timers) while it runs, its windows take no input meanwhile and are enabled again after it,
// and a WM_QUIT met meanwhile is not lost.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

#include "platform/ScopedHandle.h"
#include "platform/Win32LongWork.h"

namespace {

constexpr UINT kDeadlineMs = 30000;  // a frozen window thread makes the job wait this long, then fail

HANDLE g_timerFired = nullptr;
void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) { SetEvent(g_timerFired); }

// A hidden top-level window: only top-level windows are disabled under a box.
struct TopLevelWindow {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ~TopLevelWindow() { DestroyWindow(window); }
};

bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kDeadlineMs, &result) != 0;
}

TEST(LongWork, TheWindowAnswersAndTicksWhileTheJobRunsAndTakesNoInput) {
    TopLevelWindow top;
    ASSERT_TRUE(top.window);
    ScopedHandle timerFired(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_timerFired = timerFired.get();
    ASSERT_NE(SetTimer(top.window, 1, 10, OnTimer), 0u);
    const DWORD windowThread = GetCurrentThreadId();
    bool answered = false, ticked = false, disabled = false, answeredAfterQuit = false;
    bool ranElsewhere = false;

    Win32LongWork().Run([&] {
        ranElsewhere = GetCurrentThreadId() != windowThread;
        answered = Answers(top.window);
        ticked = WaitForSingleObject(timerFired.get(), kDeadlineMs) == WAIT_OBJECT_0;
        disabled = !IsWindowEnabled(top.window);
        // The program's message loop must still end: the quit waits for the job.
        PostThreadMessageW(windowThread, WM_QUIT, 7, 0);
        answeredAfterQuit = Answers(top.window);
    });
    KillTimer(top.window, 1);

    EXPECT_TRUE(ranElsewhere) << "the job ran on the window's thread";
    EXPECT_TRUE(answered) << "a message sent by another thread waited for the job";
    EXPECT_TRUE(ticked) << "the window's timer did not fire while the job ran";
    EXPECT_TRUE(disabled) << "the window took input while the job ran";
    EXPECT_TRUE(answeredAfterQuit);
    EXPECT_TRUE(IsWindowEnabled(top.window)) << "enabled again after the job";
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was lost";
    EXPECT_EQ(quit.wParam, 7u);
}

// A job that runs past a second shows how far it has come, on the window's thread, and the
// display is taken down when it ends.
TEST(LongWork, ALongJobShowsItsProgressAndTakesItDownAfter) {
    TopLevelWindow top;
    ScopedHandle shownOnce(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> permille{0};
    const DWORD windowThread = GetCurrentThreadId();
    std::vector<std::optional<int>> shown;
    bool shownOnTheWindowsThread = true;
    Win32LongWork work([&] { return permille.load(); },
                       [&](std::optional<int> value) {
                           shownOnTheWindowsThread &= GetCurrentThreadId() == windowThread;
                           shown.push_back(value);
                           if (value == 420) SetEvent(shownOnce.get());
                       });
    bool sawIt = false;
    work.Run([&] {
        permille = 420;
        sawIt = WaitForSingleObject(shownOnce.get(), kDeadlineMs) == WAIT_OBJECT_0;
    });
    EXPECT_TRUE(sawIt) << "a job longer than a second showed no progress";
    EXPECT_TRUE(shownOnTheWindowsThread);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::nullopt) << "the progress stayed up after the job";
}

HANDLE g_innerDone = nullptr;
Win32LongWork* g_work = nullptr;
DWORD g_innerThread = 0;
void CALLBACK RunInnerJob(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    g_work->Run([] {
        g_innerThread = GetCurrentThreadId();
        SetEvent(g_innerDone);
    });
}

// A job started from a message answered while another runs (a timer's cycle, say) runs too, on
// a thread of its own, instead of waiting for the thread the first one holds; and the thread
// kept for the jobs serves the next ones.
TEST(LongWork, AJobStartedWhileAnotherRunsRunsBesideIt) {
    TopLevelWindow top;
    Win32LongWork work;
    ScopedHandle innerDone(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_innerDone = innerDone.get();
    g_work = &work;
    DWORD outerThread = 0;
    bool innerRan = false;
    ASSERT_NE(SetTimer(top.window, 2, 10, RunInnerJob), 0u);
    work.Run([&] {
        outerThread = GetCurrentThreadId();
        innerRan = WaitForSingleObject(innerDone.get(), kDeadlineMs) == WAIT_OBJECT_0;
    });
    EXPECT_TRUE(innerRan) << "the second job waited for the first";
    EXPECT_NE(g_innerThread, outerThread);
    DWORD nextThread = 0;
    work.Run([&] { nextThread = GetCurrentThreadId(); });
    EXPECT_EQ(nextThread, outerThread) << "the next job started a thread of its own";
}

}  // namespace
