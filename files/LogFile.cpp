#include "files/LogFile.h"

void LogFile::Append(std::string_view line) {
    std::string bytes(line);
    bytes += "\r\n";
    if (!size_) size_ = files_.SizeOf(path_).value_or(0);
    if (*size_ > 0 && *size_ + bytes.size() > cap_) {
        // An older copy that cannot be replaced keeps the line out rather than the cap.
        if (!files_.MoveOver(path_, older_)) return;
        size_ = 0;
    }
    if (files_.AppendTo(path_, BytesOf(bytes))) *size_ += bytes.size();
}
