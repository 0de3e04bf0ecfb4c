// The save's long work on a thread kept for it: the window thread goes on with its messages
// (sent messages, timers, boxes) while a job runs, each job's completion comes back to it from
// its message loop, a long job disables its windows (no click reaches the controls) and shows
// its progress, a short one does neither.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

#include "platform/ScopedHandle.h"
#include "platform/Win32LongWork.h"

namespace {

constexpr ULONGLONG kDeadlineMs = 30000;  // a completion that never comes fails after this

// A hidden top-level window that counts how often it was disabled: only top-level windows are
// disabled under a box.
struct TopLevelWindow {
    TopLevelWindow() {
        SetWindowSubclass(window, &CountDisables, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~TopLevelWindow() { DestroyWindow(window); }
    static LRESULT CALLBACK CountDisables(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
        if (message == WM_ENABLE && !wParam) ++reinterpret_cast<TopLevelWindow*>(self)->disables;
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    int disables = 0;
};

bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, DWORD(kDeadlineMs), &result) != 0;
}

// The window thread's message loop until `done`, with a deadline.
bool PumpUntil(const bool& done) {
    const ULONGLONG until = GetTickCount64() + kDeadlineMs;
    while (!done && GetTickCount64() < until) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return done;
}

TEST(LongWork, TheWindowAnswersWhileALongJobRunsAndTakesNoInputTillItCompletes) {
    TopLevelWindow top;
    ASSERT_TRUE(top.window);
    const DWORD windowThread = GetCurrentThreadId();
    ScopedHandle disabled(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> ranElsewhere{false}, answered{false};
    bool completed = false, completedOnTheWindowsThread = false, enabledAtCompletion = false;
    Win32LongWork work;
    work.Post(
        [&] {
            ranElsewhere = GetCurrentThreadId() != windowThread;
            answered = Answers(top.window);
            // Long enough to disable the window, whose thread answers meanwhile.
            const ULONGLONG until = GetTickCount64() + kDeadlineMs;
            while (IsWindowEnabled(top.window) && GetTickCount64() < until) Sleep(5);
        },
        [&] {
            completedOnTheWindowsThread = GetCurrentThreadId() == windowThread;
            enabledAtCompletion = IsWindowEnabled(top.window) != FALSE;
            completed = true;
        });
    EXPECT_TRUE(work.Pending());
    ASSERT_TRUE(PumpUntil(completed)) << "the completion never came";
    EXPECT_TRUE(ranElsewhere) << "the job ran on the window's thread";
    EXPECT_TRUE(answered) << "a message sent by another thread waited for the job";
    EXPECT_EQ(top.disables, 1) << "a long job did not disable the window";
    EXPECT_TRUE(completedOnTheWindowsThread);
    EXPECT_TRUE(enabledAtCompletion) << "its completion may show a box: the window is enabled before it";
    EXPECT_FALSE(work.Pending());
}

// A screenshot's job ends within a few milliseconds: the controls never grey, and jobs posted
// one after another run in order on the one kept thread.
TEST(LongWork, ShortJobsNeverGreyTheWindowAndRunInOrderOnOneThread) {
    TopLevelWindow top;
    Win32LongWork work;
    std::vector<int> order;
    std::vector<DWORD> threads;
    bool last = false;
    for (int i = 0; i < 3; ++i)
        work.Post([&threads] { threads.push_back(GetCurrentThreadId()); },
                  [&order, &last, i] {
                      order.push_back(i);
                      last = i == 2;
                  });
    ASSERT_TRUE(PumpUntil(last));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_TRUE(threads[0] == threads[1] && threads[1] == threads[2]) << "a thread was started for a job";
    EXPECT_EQ(top.disables, 0) << "a short job greyed the window";
}

// A job that runs past a second shows how far it has come, on the window's thread, and the
// display is taken down when it ends.
TEST(LongWork, ALongJobShowsItsProgressAndTakesItDownAfter) {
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
    bool sawIt = false, completed = false;
    work.Post(
        [&] {
            permille = 420;
            sawIt = WaitForSingleObject(shownOnce.get(), DWORD(kDeadlineMs)) == WAIT_OBJECT_0;
        },
        [&] { completed = true; });
    ASSERT_TRUE(PumpUntil(completed));
    EXPECT_TRUE(sawIt) << "a job longer than a second showed no progress";
    EXPECT_TRUE(shownOnTheWindowsThread);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::nullopt) << "the progress stayed up after the job";
}

Win32LongWork* g_work = nullptr;
HANDLE g_boxOpen = nullptr;
bool g_completed = false;
bool g_boxWasOpen = false;
void CALLBACK CloseTheBoxOnceCompleted(HWND, UINT, UINT_PTR id, DWORD) {
    SetEvent(g_boxOpen);
    if (!g_completed) return;
    KillTimer(nullptr, id);
    if (HWND box = FindWindowW(L"#32770", L"yx long work")) PostMessageW(box, WM_CLOSE, 0, 0);
}

// A job whose completion comes while a box of the window's thread is open: the box's own loop
// takes it, once, on the window's thread, and the box stays until it is closed.
TEST(LongWork, ACompletionThatComesUnderABoxReachesTheWindowOnce) {
    Win32LongWork work;
    ScopedHandle boxOpen(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_work = &work;
    g_boxOpen = boxOpen.get();
    g_completed = false;
    int completions = 0;
    const DWORD windowThread = GetCurrentThreadId();
    bool onTheWindowsThread = false;
    work.Post([&] { g_boxWasOpen = WaitForSingleObject(g_boxOpen, DWORD(kDeadlineMs)) == WAIT_OBJECT_0; },
              [&] {
                  ++completions;
                  onTheWindowsThread = GetCurrentThreadId() == windowThread;
                  g_completed = true;
              });
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseTheBoxOnceCompleted);
    ASSERT_NE(timer, 0u);
    MessageBoxW(nullptr, L"a box while the job runs", L"yx long work", MB_OK);
    KillTimer(nullptr, timer);
    // Completions come in order: a second one of the first job would come before this one's.
    bool marker = false;
    work.Post([] {}, [&] { marker = true; });
    ASSERT_TRUE(PumpUntil(marker));
    EXPECT_TRUE(g_boxWasOpen);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onTheWindowsThread);
}

// At the end of the session a save's file must be finished before the process is ended: what
// is posted runs to its last completion, without a message loop.
TEST(LongWork, FinishingRunsEveryPendingJobAndItsCompletion) {
    Win32LongWork work;
    std::vector<int> completed;
    work.Post([] { Sleep(50); },
              [&] {
                  completed.push_back(1);
                  work.Post([] { Sleep(50); }, [&] { completed.push_back(2); });
              });
    work.FinishPending();
    EXPECT_EQ(completed, (std::vector<int>{1, 2}));
    EXPECT_FALSE(work.Pending());
}

}  // namespace
