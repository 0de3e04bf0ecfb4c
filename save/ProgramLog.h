#pragma once
#include <string>

// The program's log, yingxia.log beside System.ini: one line per decision, that a user can send.
// Written off the window's thread; a line that cannot be written is dropped, never an error.
class ProgramLog {
public:
    virtual ~ProgramLog() = default;
    // One line without its time, which the log puts in front.
    virtual void Write(const std::u16string& line) = 0;
};
