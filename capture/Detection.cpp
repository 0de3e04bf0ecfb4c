/*
 * Each tick stops the timer, runs one save cycle and rearms it, so a slow cycle never overlaps the
 * next; the button flips detection, its label and the timer.
 */
#include "capture/Detection.h"
#include "text/ProgramText.h"

#include <cstdio>
#include <string>

void Detection::OnTimerTick() {
    timer_.SetPeriod(0);
    // A tick already queued when detection was switched off must not start polling again.
    if (!state_.detectionOn) return;
    cycle_.Run();
    timer_.SetPeriod(state_.pollPeriodMs);
}

void Detection::OnDetectionButton() {
    state_.detectionOn = state_.detectionOn ? 0 : 1;
    if (!state_.detectionOn) {
        window_.SetDetectionButtonText(u"检测");
        timer_.SetPeriod(0);
        return;
    }
    window_.SetDetectionButtonText(u"停止");
    timer_.SetPeriod(state_.pollPeriodMs);
    char seconds[32];
    // %.13g drops trailing zeros: 1500 ms shows as 1.5.
    std::snprintf(seconds, sizeof seconds, "%.13g", state_.pollPeriodMs / 1000.0);
    prompts_.ShowNotice(u"开启第三方检测成功! 检测周期 [ " + TextFromAscii(seconds) + u" 秒 ]", u"系统提示!!");
}
