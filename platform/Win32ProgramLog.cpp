/*
 * Write queues each line, stamped with the local time and converted to UTF-8, under the mutex and
 * wakes the writer thread started in the constructor. That thread appends the lines to the capped
 * file outside the lock. The destructor sets stopping_, wakes the thread and joins it after the
 * queue has drained.
 */
#include "platform/Win32ProgramLog.h"

#include <cstdio>

#include "platform/WideText.h"

namespace {

// The file size LogFile is given before it moves to the older copy: 1024 × 1024 = 1,048,576 bytes.
constexpr std::uint64_t kLogCap = 1024 * 1024;

// "2026-12-13 21:05:01.123 ", the local time the line was written.
std::string TimeNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u ", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond, now.wMilliseconds);
    return text;
}

}  // namespace

// writer_ is declared last, so the thread starts only after file_, the lock and the queue are
// built.
Win32ProgramLog::Win32ProgramLog(Files& files, const std::u16string& folder)
    : file_(files, folder + u"\\yingxia.log", folder + u"\\yingxia.1.log", kLogCap), writer_([this] { Serve(); }) {}

Win32ProgramLog::~Win32ProgramLog() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void Win32ProgramLog::Write(const std::u16string& line) {
    std::string utf8 = TimeNow() + Utf8FromText(line);
    {
        const std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back(std::move(utf8));
    }
    wake_.notify_one();
}

void Win32ProgramLog::Serve() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        // The predicate covers spurious wakeups and a notify sent before the wait began.
        wake_.wait(guard, [this] { return stopping_ || !lines_.empty(); });
        while (!lines_.empty()) {
            const std::string line = std::move(lines_.front());
            lines_.pop_front();
            // Unlocking around Append lets Write queue more lines while the disk is busy.
            guard.unlock();
            file_.Append(line);
            guard.lock();
        }
        // Tested only after the queue is empty, so lines queued before the destructor are still
        // written.
        if (stopping_) return;
    }
}
