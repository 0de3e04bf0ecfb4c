#pragma once
#include <cstdint>

// The main window's poll timer 时钟1.
class PollTimer {
public:
    virtual ~PollTimer() = default;
    // 0 or less stops the timer; a positive period (re)starts its countdown now.
    virtual void SetPeriod(std::int32_t periodMs) = 0;
};
