#pragma once
#include <windows.h>

#include <functional>
#include <optional>

#include "platform/ScopedHandle.h"
#include "save/LongWork.h"

// The job on a thread of its own while the calling window thread keeps handling its messages:
// the window repaints and answers other programs, as it does under a message box. As under a
// box, the thread's windows take no input meanwhile (no second capture, no close in the middle of
// a save) and are enabled again afterwards. A job that ends within a few milliseconds is waited
// for plainly, so a short save never greys the controls. A WM_QUIT met meanwhile is posted again
// once the job is done.
class Win32LongWork : public LongWork {
public:
    // How far a job has come, in thousandths, and where to show it: once a job has run for a
    // second, `show` gets the figure as it moves, and nothing when the job is done.
    using Progress = std::function<int()>;
    using ShowProgress = std::function<void(std::optional<int> permille)>;

    Win32LongWork() = default;
    Win32LongWork(Progress progress, ShowProgress show) : progress_(std::move(progress)), show_(std::move(show)) {}
    // Ends the worker thread, which waits for no job then.
    ~Win32LongWork() override;
    Win32LongWork(const Win32LongWork&) = delete;
    Win32LongWork& operator=(const Win32LongWork&) = delete;

    void Run(const std::function<void()>& job) override;

private:
    static DWORD WINAPI Serve(void* self);
    bool StartWorker();
    void RunOnNewThread(const std::function<void()>& job);
    void WaitFor(HANDLE done);
    void AnswerUntil(HANDLE done);

    Progress progress_;
    ShowProgress show_;
    // One thread kept for the jobs, one after another: starting a thread costs about a
    // millisecond under Wine, and a save runs four jobs. `go` hands it `job_`, `done` says it
    // is through. A job started while another runs (from a message answered meanwhile) gets a
    // thread of its own.
    ScopedHandle worker_, go_, done_;
    const std::function<void()>* job_ = nullptr;
    bool busy_ = false;
    bool stopping_ = false;
};
