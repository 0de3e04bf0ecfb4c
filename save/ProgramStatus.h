#pragma once
#include <functional>
#include <optional>
#include <string>

// What the program shows of itself, in the window's caption and button and in the tray: one
// value, changed in one place, whose every change reaches one listener once.
struct ProgramStatus {
    bool detectionOn = false;
    int savedCount = 0;                 // files written since start
    std::optional<int> savingPermille;  // a long save under way, and how far it has come
    std::u16string lastSaved;           // the full path of the last file written in this run
    std::u16string lastProgram;         // the file of the program the last picture came from
    friend bool operator==(const ProgramStatus&, const ProgramStatus&) = default;
};

// The program's title, with the count once a file was saved, in the language in use.
std::u16string CaptionOf(const ProgramStatus& status);
// The detection button: the word to start while off, to stop while on.
std::u16string DetectionButtonTextOf(const ProgramStatus& status);

class StatusBoard {
public:
    using Listener = std::function<void(const ProgramStatus&)>;

    const ProgramStatus& Now() const { return now_; }
    // The one listener, set where the program is put together.
    void Listen(Listener listener) { listener_ = std::move(listener); }
    // Applies `change` to a copy; the listener hears of it when the value differs.
    template <class Change>
    void Update(Change change) {
        ProgramStatus next = now_;
        change(next);
        if (next == now_) return;
        now_ = std::move(next);
        if (listener_) listener_(now_);
    }

private:
    ProgramStatus now_;
    Listener listener_;
};
