/*
 * Applies a new poll period, restarting the platform timer only when the period actually changes.
 */
#include "app/PollTimerControl.h"

void PollTimerControl::SetPeriod(std::int32_t periodMs) {
    if (periodMs < 0) periodMs = 0;
    if (periodMs == period_) return;
    if (period_ > 0) driver_.Stop();
    period_ = periodMs;
    if (period_ > 0) driver_.Start(period_);
}
