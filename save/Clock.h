#pragma once
#include "save/TimestampName.h"

// The local wall clock. Read once per file name, so a name never mixes two moments.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() = 0;
};
