#pragma once
#include <functional>

// Work of the save that may take long: encoding a picture, writing its file. The window keeps
// answering while it runs, so other programs and the user never meet a frozen window; a
// notification or a tick it handles meanwhile may start a cycle nested in the running one.
class LongWork {
public:
    virtual ~LongWork() = default;
    // Returns once the job is done.
    virtual void Run(const std::function<void()>& job) = 0;
};
