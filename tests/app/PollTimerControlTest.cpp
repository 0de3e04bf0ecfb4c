#include "app/PollTimerControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingDriver : public TimerDriver {
public:
    void Start(int intervalMs) override { calls.push_back("start " + std::to_string(intervalMs)); }
    void Stop() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

TEST(PollTimerControlTest, PeriodSemantics) {
    RecordingDriver driver;
    PollTimerControl timer(driver);
    timer.SetPeriod(0);       // already 0: nothing
    timer.SetPeriod(-5);      // counts as 0: nothing
    timer.SetPeriod(2000);    // starts
    timer.SetPeriod(2000);    // same value: nothing, the countdown is not restarted
    timer.SetPeriod(1500);    // stop and restart with the new interval
    timer.SetPeriod(-1);      // stops
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"start 2000", "stop", "start 1500", "stop"}));
    EXPECT_EQ(timer.period(), 0);
}

}  // namespace
