#include "app/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct NumberCase {
    const char* name;
    std::string text;
    double number;
};

class TextToNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumberTest, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(TextToNumber(GetParam().text), GetParam().number);
}

// Full-width forms, written as GB2312 bytes so the table does not depend on the source charset.
const std::string kFullWidth5 = "\xA3\xB5";      // ５
const std::string kFullWidthDot = "\xA3\xAE";    // ．
const std::string kFullWidthMinus = "\xA3\xAD";  // －
const std::string kFullWidthSpace = "\xA1\xA1";  // 　

INSTANTIATE_TEST_SUITE_P(
    Settings, TextToNumberTest,
    testing::Values(NumberCase{"Half", "0.5", 0.5}, NumberCase{"AlmostTen", "9.9999", 9.9999},
                    NumberCase{"Ten", "10", 10}, NumberCase{"Tiny", "0.0004", 0.0004},
                    NumberCase{"Negative", "-3", -3}, NumberCase{"WrapsPeriod", "4294967.296", 4294967.296},
                    NumberCase{"NotANumber", "abc", 0}, NumberCase{"Empty", "", 0},
                    NumberCase{"LeadingBlanks", " \t 2x", 2}, NumberCase{"PlusSign", "+7", 7},
                    NumberCase{"PointOnly", ".", 0}, NumberCase{"LeadingPoint", ".25", 0.25},
                    NumberCase{"TrailingPoint", "3.", 3}, NumberCase{"ExponentE", "1.5e3", 1500},
                    NumberCase{"ExponentD", "2d2", 200}, NumberCase{"ExponentUpperD", "2D-1", 0.2},
                    NumberCase{"ExponentWithoutDigits", "4e", 4}, NumberCase{"ExponentSignWithoutDigits", "4e+", 4},
                    NumberCase{"HexIsNotRead", "0x10", 0}, NumberCase{"InfinityIsNotRead", "inf", 0},
                    NumberCase{"FullWidthDigits", kFullWidth5 + kFullWidthDot + kFullWidth5, 5.5},
                    NumberCase{"FullWidthSign", kFullWidthMinus + kFullWidth5, -5},
                    NumberCase{"FullWidthSpace", kFullWidthSpace + "8", 8},
                    NumberCase{"ChineseTextIsNotANumber", "两秒", 0},
                    NumberCase{"DigitsAfterChinese", "秒5", 0}),
    [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST(TextToNumberTest, SecondByteOfADoubleByteCharacterIsNeverADigit) {
    // 0xB3 0x35 would be "5" if the trail byte were read on its own.
    EXPECT_EQ(TextToNumber("\xB3\x35"), 0);
}

struct PeriodCase {
    const char* name;
    double seconds;
    std::int32_t periodMs;
};

class PollPeriodTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(PollPeriodTest, TruncatesAndKeepsTheLow32Bits) {
    EXPECT_EQ(PollPeriodFromSeconds(GetParam().seconds), GetParam().periodMs);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PollPeriodTest,
    testing::Values(PeriodCase{"Half", 0.5, 500}, PeriodCase{"AlmostTen", 9.9999, 9999},
                    PeriodCase{"Ten", 10, 10000}, PeriodCase{"TruncatesToZero", 0.0004, 0},
                    PeriodCase{"Negative", -3, -3000}, PeriodCase{"NegativeTruncatesTowardZero", -0.0019, -1},
                    PeriodCase{"WrapsToZero", 4294967.296, 0}, PeriodCase{"WrapsPastZero", 4294967.297, 1},
                    PeriodCase{"WrapsToNegative", 2147483.648, INT32_MIN},
                    PeriodCase{"NinePointTwoTimesTenTo18Ms", 9.2e15, -1650982912},
                    PeriodCase{"LargestBelowTwoTo63Ms", 9223372036854774.0, -2048},
                    PeriodCase{"TwoTo63Ms", 9223372036854776.0, 0},
                    PeriodCase{"BeyondSixtyFourBits", 1e300, 0}, PeriodCase{"NotANumber", std::nan(""), 0}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return info.param.name; });

}  // namespace
