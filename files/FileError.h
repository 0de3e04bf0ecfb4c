#pragma once
#include <cstdint>
#include <string>
#include <utility>

// Why a file operation failed, as the system put it: its error code and the words it has for
// that code in the user's language. No code (0) and no words when the cause is not the system's.
struct FileError {
    std::uint32_t code = 0;
    std::u16string reason;
};

// Done, or failed for a reason.
struct FileStatus {
    bool done = false;
    FileError error;

    static FileStatus Done() { return {true, {}}; }
    static FileStatus Failed(FileError error = {}) { return {false, std::move(error)}; }
    explicit operator bool() const { return done; }
};

// A failure box's text: its first line as it always was, then the system's reason on a line of
// its own when there is one.
std::u16string WithReason(const std::u16string& firstLine, const FileError& error);
