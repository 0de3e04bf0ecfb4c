#pragma once
#include "save/Clock.h"

// The system's local time (GetLocalTime), and the milliseconds since it started.
class LocalClock : public Clock {
public:
    LocalDateTime Now() override;
    std::int64_t SteadyMs() override;
};
