/*
 * Table-driven checks for two conversions. TextToNumber reads the number at the start of UTF-16
 * text and gives 0 when there is none. PollPeriodFromSeconds turns seconds into whole
 * milliseconds, kept to their low 32 bits. Each parameterised suite instantiates a case struct,
 * and the lambda passed last makes each case's name the test's name.
 */
#include "app/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One input and the double TextToNumber must give for it; name becomes the test name, so it must
// be unique and a valid identifier.
struct NumberCase {
    const char* name;
    std::u16string text;
    double number;
};

class TextToNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumberTest, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(TextToNumber(GetParam().text), GetParam().number);
}

// Full-width forms by code point, so the table does not depend on the source charset.
const std::u16string kFullWidth5 = u"\uFF15";      // ５
const std::u16string kFullWidthDot = u"\uFF0E";    // ．
const std::u16string kFullWidthMinus = u"\uFF0D";  // －
const std::u16string kFullWidthSpace = u"\u3000";  // 　

// Whatever follows the number is ignored, and blanks before it are skipped, tab and U+3000
// included. D and d mark an exponent as e does, and an exponent with no digits is dropped, so 4e+
// reads as 4. Text that does not start with a number, such as hex, inf or a letter before the
// digits, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Settings, TextToNumberTest,
    testing::Values(NumberCase{"Half", u"0.5", 0.5}, NumberCase{"AlmostTen", u"9.9999", 9.9999},
                    NumberCase{"Ten", u"10", 10}, NumberCase{"Tiny", u"0.0004", 0.0004},
                    NumberCase{"Negative", u"-3", -3}, NumberCase{"WrapsPeriod", u"4294967.296", 4294967.296},
                    NumberCase{"NotANumber", u"abc", 0}, NumberCase{"Empty", u"", 0},
                    NumberCase{"LeadingBlanks", u" \t 2x", 2}, NumberCase{"PlusSign", u"+7", 7},
                    NumberCase{"PointOnly", u".", 0}, NumberCase{"LeadingPoint", u".25", 0.25},
                    NumberCase{"TrailingPoint", u"3.", 3}, NumberCase{"ExponentE", u"1.5e3", 1500},
                    NumberCase{"ExponentD", u"2d2", 200}, NumberCase{"ExponentUpperD", u"2D-1", 0.2},
                    NumberCase{"ExponentWithoutDigits", u"4e", 4}, NumberCase{"ExponentSignWithoutDigits", u"4e+", 4},
                    NumberCase{"HexIsNotRead", u"0x10", 0}, NumberCase{"InfinityIsNotRead", u"inf", 0},
                    NumberCase{"FullWidthDigits", kFullWidth5 + kFullWidthDot + kFullWidth5, 5.5},
                    NumberCase{"FullWidthSign", kFullWidthMinus + kFullWidth5, -5},
                    NumberCase{"FullWidthSpace", kFullWidthSpace + u"8", 8},
                    NumberCase{"ChineseTextIsNotANumber", u"两秒", 0},
                    NumberCase{"DigitsAfterChinese", u"秒5", 0}),
    [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

// Digits are recognised by the whole UTF-16 code unit, not by its low byte.
TEST(TextToNumberTest, CharacterWhoseLowByteIsADigitIsNoDigit) {
    // U+5335 and U+FF35 end in 0x35, "5", if a unit were cut to its low byte.
    EXPECT_EQ(TextToNumber(u"\u5335"), 0);
    EXPECT_EQ(TextToNumber(u"\uFF35"), 0);  // full-width U, not a digit
}

struct PeriodCase {
    const char* name;
    double seconds;
    std::int32_t periodMs;
};

class PollPeriodTest : public testing::TestWithParam<PeriodCase> {};

// Fractions of a millisecond are dropped, and the result is the low 32 bits read as a signed
// value, so large periods wrap instead of clamping.
TEST_P(PollPeriodTest, TruncatesAndKeepsTheLow32Bits) {
    EXPECT_EQ(PollPeriodFromSeconds(GetParam().seconds), GetParam().periodMs);
}

// Worked examples from the table: 4294967.296 s is 4294967296 ms, which is 2 to the 32nd, whose
// low 32 bits are 0. 2147483.648 s gives 2 to the 31st, read as signed INT32_MIN. -0.0019 s gives
// -1.9 ms, truncated toward zero to -1. From 2 to the 63rd ms up, and for NaN, the result is 0.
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
