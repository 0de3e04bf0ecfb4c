#pragma once
#include "save/Clock.h"

// The system's local time (GetLocalTime).
class LocalClock : public Clock {
public:
    LocalDateTime Now() override;
};
