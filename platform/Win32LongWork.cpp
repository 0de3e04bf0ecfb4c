#include "platform/Win32LongWork.h"

#include <utility>

namespace {

constexpr wchar_t kClassName[] = L"YxLongWork";
constexpr UINT kJobDone = WM_APP + 1;
constexpr UINT_PTR kGreyTimerId = 1;
constexpr UINT_PTR kProgressTimerId = 2;
// Long enough for a typical screenshot's encode, which then never greys the window's controls,
// short enough that nobody clicks in between.
constexpr UINT kGreyAfterMs = 30;
// A job shorter than this shows no progress; a longer one updates it this often.
constexpr UINT kProgressAfterMs = 1000;
constexpr UINT kProgressEveryMs = 100;

}  // namespace

Win32LongWork::Win32LongWork(Progress progress, ShowProgress show)
    : progress_(std::move(progress)), show_(std::move(show)) {
    WNDCLASSEXW details{};
    details.lpszClassName = kClassName;
    if (RegisterClassOnce(details))
        CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
}

Win32LongWork::~Win32LongWork() {
    if (worker_.valid()) {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            stopping_ = true;
        }
        SetEvent(wake_.get());
        WaitForSingleObject(worker_.get(), INFINITE);
    }
    if (window_) DestroyWindow(window_);
}

DWORD WINAPI Win32LongWork::Serve(void* self) {
    Win32LongWork& work = *static_cast<Win32LongWork*>(self);
    for (;;) {
        WaitForSingleObject(work.wake_.get(), INFINITE);
        Job* job = nullptr;
        {
            const std::lock_guard<std::mutex> guard(work.lock_);
            if (work.stopping_) return 0;
            if (work.forWorker_.empty()) continue;
            job = work.forWorker_.front();
            work.forWorker_.pop_front();
        }
        job->work();
        PostMessageW(work.window_, kJobDone, 0, 0);
    }
}

bool Win32LongWork::StartWorker() {
    if (worker_.valid()) return true;
    wake_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!wake_.valid()) return false;
    worker_.reset(CreateThread(nullptr, 0, Serve, this, 0, nullptr));
    return worker_.valid();
}

void Win32LongWork::Post(std::function<void()> job, std::function<void()> done) {
    if (!window_ || !StartWorker()) {
        // No thread or window to spare: the job here, the window waiting as it did before.
        job();
        if (done) done();
        return;
    }
    posted_.push_back({std::move(job), std::move(done)});
    if (posted_.size() > 1) return;  // the worker takes it once the one before has completed
    {
        const std::lock_guard<std::mutex> guard(lock_);
        forWorker_.push_back(&posted_.front());
    }
    SetEvent(wake_.get());
    StartJobTimers();
}

void Win32LongWork::StartJobTimers() {
    SetTimer(window_, kGreyTimerId, kGreyAfterMs, nullptr);
    if (show_) SetTimer(window_, kProgressTimerId, kProgressAfterMs, nullptr);
}

LRESULT Win32LongWork::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kJobDone:
        RunCompletion();
        return 0;
    case WM_TIMER:
        if (wParam == kGreyTimerId) {
            KillTimer(window_, kGreyTimerId);
            if (!posted_.empty() && !disabled_) disabled_.emplace(GetCurrentThreadId());
        } else if (wParam == kProgressTimerId && !posted_.empty()) {
            SetTimer(window_, kProgressTimerId, kProgressEveryMs, nullptr);
            show_(progress_ ? progress_() : 0);
            progressShown_ = true;
        }
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// The front job has ended: its windows are enabled and its progress taken down before its
// completion runs, since that may show a box or post the next job.
void Win32LongWork::RunCompletion() {
    if (posted_.empty()) return;
    KillTimer(window_, kGreyTimerId);
    KillTimer(window_, kProgressTimerId);
    disabled_.reset();
    if (std::exchange(progressShown_, false)) show_(std::nullopt);
    Job ended = std::move(posted_.front());
    posted_.pop_front();
    if (!posted_.empty()) {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            forWorker_.push_back(&posted_.front());
        }
        SetEvent(wake_.get());
        StartJobTimers();
    }
    if (ended.done) ended.done();
}

void Win32LongWork::FinishPending() {
    while (!posted_.empty()) {
        MSG message;
        // Its completion message is taken off the queue here, so it does not run twice.
        if (PeekMessageW(&message, window_, kJobDone, kJobDone, PM_REMOVE)) RunCompletion();
        else MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
}
