/*
 * Builds a failure box's text by putting the system's reason under the first line.
 */
#include "files/FileError.h"

std::u16string WithReason(const std::u16string& firstLine, const FileError& error) {
    if (error.reason.empty()) return firstLine;
    return firstLine + u"\n" + error.reason;
}
