#pragma once
#include "capture/PollTimer.h"
#include "capture/SaveCycle.h"
#include "capture/SaveWindow.h"
#include "capture/UserPrompts.h"
#include "capture/WindowState.h"

// The detection button 按钮_检测 and the poll timer's tick: while detection is on, the save
// cycle runs one full poll period after the previous one finished.
class Detection {
public:
    Detection(SaveCycle& cycle, PollTimer& timer, SaveWindow& window, UserPrompts& prompts, WindowState& state)
        : cycle_(cycle), timer_(timer), window_(window), prompts_(prompts), state_(state) {}

    // Stops the timer, runs one cycle and restarts the timer with the poll period.
    void OnTimerTick();

    // Switches detection on (button "停止", timer started, then the notice) or off
    // (button "检测", timer stopped).
    void OnDetectionButton();

private:
    SaveCycle& cycle_;
    PollTimer& timer_;
    SaveWindow& window_;
    UserPrompts& prompts_;
    WindowState& state_;
};
