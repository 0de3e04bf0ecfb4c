#pragma once
#include "save/LongWork.h"

// The job on a thread of its own while the calling window thread keeps handling its messages:
// the window repaints and answers other programs, as it does under a message box. As under a
// box, the thread's windows take no input meanwhile (no second capture, no close in the middle of
// a save) and are enabled again afterwards. A job that ends within a few milliseconds is waited
// for plainly, so a short save never greys the controls. A WM_QUIT met meanwhile is posted again
// once the job is done.
class Win32LongWork : public LongWork {
public:
    void Run(const std::function<void()>& job) override;
};
