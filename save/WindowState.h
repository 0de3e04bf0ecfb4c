#pragma once
#include <cstdint>

// The main window's state that the save cycle and the detection button use.
struct WindowState {
    std::int32_t pollPeriodMs = 0;  // poll period; 0 or less never starts the timer
    std::int32_t saveCount = 0;     // files written since start
    bool detectionOn = false;       // while the clipboard is watched and polled
};
