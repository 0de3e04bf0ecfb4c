/*
 * Builds a file-name stem by appending each date-time field's unpadded decimal digits, year first.
 */
#include "save/TimestampName.h"
#include "text/ProgramText.h"

std::u16string MakeTimestampName(const LocalDateTime& moment) {
    std::u16string name;
    for (int field : {moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second})
        name += TextFromAscii(std::to_string(field));
    return name;
}
