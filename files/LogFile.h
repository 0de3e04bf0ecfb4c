#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/Files.h"

// A log of lines in a file that never grows past `cap` bytes: the line that would pass it first
// moves the file to `older`, replacing the copy there, so at most two files are kept. A line that
// cannot be written is dropped; the log never fails anything else.
class LogFile {
public:
    LogFile(Files& files, std::u16string path, std::u16string older, std::uint64_t cap)
        : files_(files), path_(std::move(path)), older_(std::move(older)), cap_(cap) {}

    // One line, which gets its CR LF here.
    void Append(std::string_view line);

private:
    Files& files_;
    std::u16string path_;
    std::u16string older_;
    std::uint64_t cap_;
    std::optional<std::uint64_t> size_;  // the file's size, asked once and then counted
};
