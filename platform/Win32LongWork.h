#pragma once
#include <windows.h>

#include <functional>
#include <optional>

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

    void Run(const std::function<void()>& job) override;

private:
    void AnswerUntil(HANDLE done);

    Progress progress_;
    ShowProgress show_;
};
