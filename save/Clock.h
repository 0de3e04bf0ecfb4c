#pragma once
#include <cstdint>

#include "save/TimestampName.h"

// The local wall clock, and a steady one for how long things take.
class Clock {
public:
    virtual ~Clock() = default;
    // Read once per file name, so a name never mixes two moments.
    virtual LocalDateTime Now() = 0;
    // Milliseconds from an arbitrary start, never going back.
    virtual std::int64_t SteadyMs() = 0;
};
