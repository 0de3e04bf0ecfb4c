#include "platform/Win32LongWork.h"

#include <windows.h>

#include "platform/ScopedDisabledWindows.h"
#include "platform/ScopedHandle.h"

namespace {

// Long enough for a typical screenshot's encode, which then never greys the window's controls,
// short enough that nobody sees the window stop. Nothing is answered in it: a message sent by
// another program (a WM_CLOSE among them) must not reach the window while it is still enabled.
constexpr DWORD kPlainWaitMs = 30;
// A job shorter than this shows no progress; a longer one updates it this often.
constexpr DWORD kProgressAfterMs = 1000;
constexpr DWORD kProgressEveryMs = 100;

DWORD WINAPI RunJob(void* job) {
    (*static_cast<const std::function<void()>*>(job))();
    return 0;
}

}  // namespace

Win32LongWork::~Win32LongWork() {
    if (!worker_.valid()) return;
    stopping_ = true;
    SetEvent(go_.get());
    WaitForSingleObject(worker_.get(), INFINITE);
}

DWORD WINAPI Win32LongWork::Serve(void* self) {
    Win32LongWork& work = *static_cast<Win32LongWork*>(self);
    for (;;) {
        WaitForSingleObject(work.go_.get(), INFINITE);
        if (work.stopping_) return 0;
        (*work.job_)();
        SetEvent(work.done_.get());
    }
}

bool Win32LongWork::StartWorker() {
    if (worker_.valid()) return true;
    go_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    done_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!go_.valid() || !done_.valid()) return false;
    worker_.reset(CreateThread(nullptr, 0, Serve, this, 0, nullptr));
    return worker_.valid();
}

void Win32LongWork::Run(const std::function<void()>& job) {
    if (busy_ || !StartWorker()) return RunOnNewThread(job);
    busy_ = true;
    job_ = &job;
    SetEvent(go_.get());
    WaitFor(done_.get());
    busy_ = false;
}

void Win32LongWork::RunOnNewThread(const std::function<void()>& job) {
    ScopedHandle worker(CreateThread(nullptr, 0, RunJob, const_cast<std::function<void()>*>(&job), 0, nullptr));
    if (!worker.valid()) {
        job();  // no thread to spare: the job here, the window waiting as it did before
        return;
    }
    WaitFor(worker.get());
}

void Win32LongWork::WaitFor(HANDLE done) {
    if (WaitForSingleObject(done, kPlainWaitMs) == WAIT_OBJECT_0) return;
    const ScopedDisabledWindows disabled(GetCurrentThreadId());
    AnswerUntil(done);
}

// Handles the thread's messages until `done` is signalled. After a WM_QUIT only messages sent by
// other threads and programs are answered; the quit is posted again for the loop it was meant for.
void Win32LongWork::AnswerUntil(HANDLE done) {
    const ULONGLONG started = GetTickCount64();
    ULONGLONG nextShow = started + kProgressAfterMs;
    bool shown = false;
    std::optional<WPARAM> quit;
    for (;;) {
        const DWORD wake = quit ? QS_SENDMESSAGE : QS_ALLINPUT;
        const DWORD woken = MsgWaitForMultipleObjects(1, &done, FALSE, show_ ? kProgressEveryMs : INFINITE, wake);
        if (woken == WAIT_OBJECT_0) break;
        if (show_ && GetTickCount64() >= nextShow) {
            show_(progress_ ? progress_() : 0);
            shown = true;
            nextShow = GetTickCount64() + kProgressEveryMs;
        }
        if (woken == WAIT_TIMEOUT) continue;
        MSG message;
        if (quit) {
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = message.wParam;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (shown) show_(std::nullopt);
    if (quit) PostQuitMessage(int(*quit));
}
