#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "save/ClipboardWatch.h"
#include "save/SaveStages.h"

// Every input that may start a save, hold one back or end the program, and the one place that
// decides what runs next; a save itself runs in stages (save/SaveStages.h).
//
// While detection is on, a save starts at every change of the clipboard and, to catch what a
// notification may miss, at each tick of the poll timer (stopped while the tick's save runs). The
// capture button, the tray and the capture key ask for a region capture, whose region is saved
// whether detection is on or not. While a save runs, a box of ours is open or the capture overlay
// is, a change or a tick only marks that something newer is waiting: one mark however many came,
// taken up once the way is free, before a capture or a close asked for meanwhile. A capture asked
// for during a save follows it; a close asked for during a save or under a box follows them, so
// the file is finished and its path put first. A save's next stage waits while a box of ours is
// open, so the user never meets a second box on top of the first.
class SaveMachine {
public:
    struct Ports {
        CaptureClipboard& clipboard;
        Files& files;
        ImageEncoder& encoder;
        LongWork& work;
        UserPrompts& boxes;  // shown through prompts(), which counts them
        SaveView& view;
        ClipboardWatch& watch;
        Clock& clock;
        StatusBoard& status;
        ProgramLog& log;
    };
    // options: the app's value, read as it stands when a save starts.
    SaveMachine(const Ports& ports, const SaveOptions& options, SaveFolderBases folderBases);

    // What the region capture does: hides the window, runs the overlay modally and shows the
    // window again; true when a region went to the clipboard. What closing does once it may.
    void SetCapture(std::function<bool()> capture) { capture_ = std::move(capture); }
    void SetClose(std::function<void()> close) { close_ = std::move(close); }
    void SetPollPeriod(std::int32_t periodMs) { pollPeriodMs_ = periodMs; }
    std::int32_t PollPeriod() const { return pollPeriodMs_; }

    // Switches detection on (timer started, notifications wanted, then the notice) or off.
    void OnDetectionButton();
    void OnTimerTick();
    void OnClipboardUpdate();
    // The capture button, the tray's item or the capture key: nothing while the overlay or a
    // box is open, after the save while one runs.
    void OnCaptureAsked();
    // True when the window may close now; otherwise it is closed once the save or the box is over.
    bool OnCloseAsked();

    // The program's boxes, each counted while it is open.
    UserPrompts& prompts() { return prompts_; }
    // A dialog of ours is open while the scope lives, counted as a box.
    class ModalScope {
    public:
        explicit ModalScope(SaveMachine& machine) : machine_(machine) { machine_.BoxOpened(); }
        ~ModalScope() { machine_.BoxClosed(); }
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;

    private:
        SaveMachine& machine_;
    };
    [[nodiscard]] ModalScope Modal() { return ModalScope(*this); }

    // A box of ours or the overlay is open: what would open another waits.
    bool Held() const { return boxes_ > 0 || overlayOpen_; }
    bool Saving() const { return running_.has_value(); }
    SaveStages::Stage stage() const { return stages_.stage(); }

private:
    enum class Trigger { Change, Tick, Capture };

    // The boxes, counted.
    class CountingPrompts : public UserPrompts {
    public:
        CountingPrompts(SaveMachine& machine, UserPrompts& boxes) : machine_(machine), boxes_(boxes) {}
        bool AskYesNo(const std::u16string& text, const std::u16string& title) override;
        void ShowError(const std::u16string& text, const std::u16string& title) override;
        void ShowNotice(const std::u16string& text, const std::u16string& title) override;
        void ShowSaveNotice(const std::u16string& text, const std::u16string& title, const std::u16string& file) override;
        void ShowOwnerless(const std::u16string& text, const std::u16string& title) override;

    private:
        SaveMachine& machine_;
        UserPrompts& boxes_;
    };
    // The long work, whose completions wait while a box is open.
    class HeldWork : public LongWork {
    public:
        HeldWork(SaveMachine& machine, LongWork& work) : machine_(machine), work_(work) {}
        void Post(std::function<void()> job, std::function<void()> done) override;

    private:
        SaveMachine& machine_;
        LongWork& work_;
    };

    bool Free() const { return !running_ && !Held(); }
    bool StartSave(Trigger trigger);
    void SaveEnded();
    void RunCapture();
    void TakeUpWaiting();
    void BoxOpened() { ++boxes_; }
    void BoxClosed();
    void Completed(std::function<void()> done);

    StatusBoard& status_;
    ClipboardWatch& watch_;
    const SaveOptions& options_;
    CountingPrompts prompts_;
    HeldWork work_;
    SaveStages stages_;
    std::function<bool()> capture_;
    std::function<void()> close_;
    std::int32_t pollPeriodMs_ = 0;

    // What holds the next step back, and what waits for it: the whole of the program's guard state.
    std::optional<Trigger> running_;      // a save runs, started by this
    int boxes_ = 0;                       // boxes and dialogs of ours open, one on top of another
    bool overlayOpen_ = false;              // the overlay is open
    bool changeWaiting_ = false;          // a change or a tick came meanwhile
    bool captureWaiting_ = false;         // a capture was asked for during a save
    bool closeWaiting_ = false;           // a close was asked for during a save or under a box
    std::function<void()> heldCompletion_;  // a stage's completion that came under a box
};
