/*
 * Checks that MakeTimestampName writes the year, month, day, hour, minute and second as plain
 * decimal numbers with no zero padding. Because of that, different moments can share a stem: the
 * last two cases, the 11th of January and the 1st of November at 1:02:03, both give 2022111123.
 */
#include <gtest/gtest.h>

#include <string>

#include "save/TimestampName.h"

namespace {

struct NameCase {
    const char* name;
    LocalDateTime moment;
    const char16_t* stem;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class TimestampNameCases : public testing::TestWithParam<NameCase> {};

TEST_P(TimestampNameCases, WritesSixUnpaddedFields) {
    EXPECT_EQ(MakeTimestampName(GetParam().moment), GetParam().stem);
}

// In "Morning", 9:05:03 gives "953", so each field is as short as its value. Midnight gives "000",
// one digit for each zero field.
INSTANTIATE_TEST_SUITE_P(
    Moments, TimestampNameCases,
    testing::Values(NameCase{"Morning", {2022, 11, 24, 9, 5, 3}, u"20221124953"},
                    NameCase{"NewYearMidnight", {2023, 1, 1, 0, 0, 0}, u"202311000"},
                    NameCase{"LastSecondOfYear", {2023, 12, 31, 23, 59, 59}, u"20231231235959"},
                    NameCase{"AllSingleDigits", {2024, 3, 5, 7, 8, 9}, u"202435789"},
                    NameCase{"JanuaryEleventh", {2022, 1, 11, 1, 2, 3}, u"2022111123"},
                    NameCase{"NovemberFirstSameStem", {2022, 11, 1, 1, 2, 3}, u"2022111123"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
