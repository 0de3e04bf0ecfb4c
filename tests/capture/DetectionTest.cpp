/*
 * Tests the detection toggle against fakes::World by comparing the ordered event log. The first
 * press sets detectionOn, changes the button text, sets the timer to the poll period, starts
 * listening, and shows a notice with the period in seconds; a second press undoes all of it
 * without a notice. The tick tests show the timer set to 0 while a save cycle runs and set back to
 * the period afterwards, and that a tick arriving after switching off does not restart polling.
 */
#include "capture/Detection.h"

#include <gtest/gtest.h>

#include "tests/capture/SaveFakes.h"

namespace {

// periodMs is the configured period and seconds is the text the notice must show for it; the cases
// cover fractions, zero, a negative value, and the int32 maximum, 2147483647 ms, shown as
// 2147483.647.
struct PeriodCase {
    const char* name;
    std::int32_t periodMs;
    const char16_t* seconds;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class DetectionSwitchedOn : public testing::TestWithParam<PeriodCase> {};

TEST_P(DetectionSwitchedOn, StartsTheTimerAndListensThenShowsThePeriod) {
    fakes::World w;
    w.state.pollPeriodMs = GetParam().periodMs;
    Detection& detection = w.detection;
    detection.OnDetectionButton();
    EXPECT_EQ(w.state.detectionOn, 1);
    EXPECT_EQ(w.log, fakes::Log({u"button 停止", u"timer " + TextFromAscii(std::to_string(GetParam().periodMs)),
                                 u"listen on",
                                 std::u16string(u"notice 开启第三方检测成功! 检测周期 [ ") + GetParam().seconds +
                                     u" 秒 ] | 系统提示!!"}));
}

INSTANTIATE_TEST_SUITE_P(Periods, DetectionSwitchedOn,
                         testing::Values(PeriodCase{"TwoSeconds", 2000, u"2"}, PeriodCase{"OneAndAHalf", 1500, u"1.5"},
                                         PeriodCase{"HalfSecond", 500, u"0.5"}, PeriodCase{"OneMillisecond", 1, u"0.001"},
                                         PeriodCase{"Zero", 0, u"0"}, PeriodCase{"Negative", -1500, u"-1.5"},
                                         PeriodCase{"Largest", 2147483647, u"2147483.647"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Detection, SecondClickStopsWithoutMessage) {
    fakes::World w;
    w.state.pollPeriodMs = 2000;
    Detection& detection = w.detection;
    detection.OnDetectionButton();
    // Clearing the log leaves only the effects of the second press to compare.
    w.log.clear();
    detection.OnDetectionButton();
    EXPECT_EQ(w.state.detectionOn, 0);
    EXPECT_EQ(w.log, fakes::Log({u"button 检测", u"timer 0", u"listen off"}));
}

// The first tick saves the 5-byte clipboard bitmap to the folder under the fixed clock's stem,
// shows the notice because window.notice is set, and puts the path on the clipboard. After that,
// Clipboard::ReadBitmap returns empty because the clipboard holds text, so the second tick only
// stops and restarts the timer.
TEST(Detection, TickStopsTheTimerForTheWholeCycle) {
    fakes::World w;
    w.state.pollPeriodMs = 2000;
    w.window.notice = true;
    Detection& detection = w.detection;
    detection.OnDetectionButton();
    w.log.clear();
    detection.OnTimerTick();
    EXPECT_EQ(w.log, fakes::Log({u"timer 0", u"preview 5 bytes", u"encode 5", u"write D:\\shots\\2022111123.png",
                                 u"caption 映匣 V 1.0 第 [ 1 ] 个.", u"notice  [ 2022111123.png ] 保存成功! | D:\\shots",
                                 u"put D:\\shots\\2022111123.png", u"timer 2000"}));
    w.log.clear();
    detection.OnTimerTick();
    EXPECT_EQ(w.log, fakes::Log({u"timer 0", u"timer 2000"})) << "the path replaced the bitmap: nothing to save";
}

TEST(Detection, TickWhileTheNoticeIsOpenRunsACycle) {
    fakes::World w;
    w.state.pollPeriodMs = 2000;
    Detection& detection = w.detection;
    // The hook runs while the notice box from switching on is still open; it clears itself first,
    // so the nested tick's own notice cannot call it again, and then it ticks.
    w.prompts.onNotice = [&] {
        w.prompts.onNotice = nullptr;
        detection.OnTimerTick();
    };
    detection.OnDetectionButton();
    EXPECT_EQ(w.state.saveCount, 1);
    // One save, with the timer set back to the period last, shows that the nested cycle completed
    // inside the notice.
    EXPECT_EQ(w.log.back(), u"timer 2000");
}

// After switching on and then off, a tick only sets the timer to 0, which keeps polling stopped,
// and saves nothing.
TEST(Detection, LateTickAfterSwitchingOffDoesNotRestartPolling) {
    fakes::World w;
    w.state.pollPeriodMs = 2000;
    Detection& detection = w.detection;
    detection.OnDetectionButton();
    detection.OnDetectionButton();
    w.log.clear();
    detection.OnTimerTick();
    EXPECT_EQ(w.log, fakes::Log({u"timer 0"}));
    EXPECT_EQ(w.state.saveCount, 0);
}

}  // namespace
