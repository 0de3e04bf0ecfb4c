/*
 * Builds a name from the moment's six fields, each written unpadded, back to back.
 */
#include "capture/TimestampName.h"

std::string MakeTimestampName(const LocalDateTime& moment) {
    std::string name;
    for (int field : {moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second})
        name += std::to_string(field);
    return name;
}
