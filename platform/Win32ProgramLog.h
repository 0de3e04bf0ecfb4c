#pragma once
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "files/LogFile.h"
#include "save/ProgramLog.h"

// yingxia.log in the folder, at most 1 MB, then one older copy yingxia.1.log. Lines are written
// on a thread of their own, in UTF-8, each after its local time to the millisecond, so the
// window's thread never waits on the disk. A folder that cannot be written gets no log.
class Win32ProgramLog : public ProgramLog {
public:
    // folder: a full path without a trailing "\".
    Win32ProgramLog(Files& files, const std::u16string& folder);
    // Writes what is queued, then ends the thread.
    ~Win32ProgramLog() override;
    Win32ProgramLog(const Win32ProgramLog&) = delete;
    Win32ProgramLog& operator=(const Win32ProgramLog&) = delete;

    void Write(const std::u16string& line) override;

private:
    void Serve();

    LogFile file_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::string> lines_;  // guarded by lock_
    bool stopping_ = false;          // guarded by lock_
    std::thread writer_;
};
