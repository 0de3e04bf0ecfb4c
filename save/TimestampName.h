#pragma once
#include <string>

// A local date and time to the whole second, 24-hour clock; month and day count from 1.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The stem of a saved file's name: year, month, day, hour, minute and second in decimal,
// unpadded and unseparated (24 November 2022, 09:05:03 gives "20221124953").
std::u16string MakeTimestampName(const LocalDateTime& moment);
