#pragma once
#include <functional>

// Work of the save that may take long: copying a picture out of the clipboard, looking at it,
// encoding and writing it. The job runs on a worker thread; `done` runs after it on the window's
// thread, from the ordinary message loop, so the window answers meanwhile and nothing a message
// starts can run inside a save.
class LongWork {
public:
    virtual ~LongWork() = default;
    // Jobs run one after another in the order posted, each `done` after its own job.
    virtual void Post(std::function<void()> job, std::function<void()> done) = 0;
};
