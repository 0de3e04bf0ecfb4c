#pragma once

// The platform's interval timer behind the poll timer control.
class TimerDriver {
public:
    virtual ~TimerDriver() = default;
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
};
