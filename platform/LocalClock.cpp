/*
 * Reads the local wall clock as calendar fields, and a tick count in milliseconds for measuring
 * intervals.
 */
#include "platform/LocalClock.h"

#include <windows.h>

LocalDateTime LocalClock::Now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::int64_t LocalClock::SteadyMs() { return static_cast<std::int64_t>(GetTickCount64()); }
