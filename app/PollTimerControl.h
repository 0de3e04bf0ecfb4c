#pragma once
#include <cstdint>

#include "app/TimerDriver.h"
#include "save/PollTimer.h"

// The timer control `时钟1`: its period is in milliseconds; below 0 counts as 0, setting
// the period it already has changes nothing, any other value stops it and, above 0,
// starts it again with that interval. It starts with period 0, stopped.
class PollTimerControl : public PollTimer {
public:
    explicit PollTimerControl(TimerDriver& driver) : driver_(driver) {}
    void SetPeriod(std::int32_t periodMs) override;
    std::int32_t period() const { return period_; }

private:
    TimerDriver& driver_;
    std::int32_t period_ = 0;
};
