#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/BaseWindow.h"
#include "platform/ScopedDisabledWindows.h"
#include "platform/ScopedHandle.h"
#include "save/LongWork.h"

// Jobs on one thread kept for them, one after another; each job's completion is posted back to
// the thread that made this object and runs there from its message loop (or a box's), through a
// message-only window of its own. The thread's windows answer and repaint meanwhile. As under a
// box, a job that runs longer than a typical screenshot's encode disables the thread's top-level
// windows (no click reaches the controls) until it ends; a shorter one never greys them. A job
// running past a second shows its progress as it moves, and nothing once it is done.
class Win32LongWork : public BaseWindow<Win32LongWork>, public LongWork {
public:
    using Progress = std::function<int()>;  // how far the running job has come, in thousandths
    using ShowProgress = std::function<void(std::optional<int> permille)>;

    Win32LongWork() : Win32LongWork(nullptr, nullptr) {}
    Win32LongWork(Progress progress, ShowProgress show);
    // Waits for the running job, if any; completions not yet run are dropped.
    ~Win32LongWork();
    Win32LongWork(const Win32LongWork&) = delete;
    Win32LongWork& operator=(const Win32LongWork&) = delete;

    void Post(std::function<void()> job, std::function<void()> done) override;
    // True while a job is posted whose completion has not run.
    bool Pending() const { return !posted_.empty(); }
    // Runs completions as their jobs end, answering nothing else, until none is pending: for the
    // end of the session, when a file must be finished before the process is ended.
    void FinishPending();

private:
    friend class BaseWindow<Win32LongWork>;
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };
    static DWORD WINAPI Serve(void* self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool StartWorker();
    void StartJobTimers();
    void RunCompletion();

    Progress progress_;
    ShowProgress show_;
    // Jobs in order: the front one runs (or has run, its completion not yet taken); the worker
    // takes the next once the window's thread took that completion.
    std::deque<Job> posted_;
    std::mutex lock_;
    std::deque<Job*> forWorker_;  // guarded by lock_
    bool stopping_ = false;       // guarded by lock_
    ScopedHandle worker_, wake_;
    std::optional<ScopedDisabledWindows> disabled_;
    bool progressShown_ = false;
};
