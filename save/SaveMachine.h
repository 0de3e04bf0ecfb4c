#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "save/ClipboardWatch.h"
#include "save/SaveStages.h"

// Every input that may start a save, hold one back or end the program, and the one place that
// decides what runs next; a save itself runs in stages (save/SaveStages.h).
//
// While detection is on, a save starts once the clipboard is quiet after a change and, to catch
// what a notification may miss, at each tick of the poll timer (stopped while the tick's save
// runs). A change notification reads nothing: it notes the change and the program that copied it
// and (re)starts the quiet timer, so the clipboard is never opened while another program writes
// it. The read comes when the clipboard has not changed for kQuietMs, or kMostWaitMs after the
// first change of a burst of them; pictures replaced faster than that are one burst, whose last
// is saved. A read that finds the clipboard held, or changed under it, waits for quiet again. The
// capture button, the tray and the capture key ask for a region capture, whose region is saved
// whether detection is on or not. While a save runs, a box of ours is open or the capture overlay
// is, a change or a tick only marks that something newer is waiting: one mark however many came,
// taken up once the way is free, before a capture or a close asked for meanwhile. A capture asked
// for during a save follows it; a close asked for during a save or under a box follows them, so
// the file is finished and its path put first. A save's next stage waits while a box of ours is
// open, so the user never meets a second box on top of the first.
class SaveMachine {
public:
    // A capture tool writes a picture twice, 30 to 90 ms apart (some 300 ms); a spreadsheet's
    // copy is one burst of formats. The quiet time outlasts the first, the cap bounds the wait.
    static constexpr std::int32_t kQuietMs = 150;
    static constexpr std::int32_t kMostWaitMs = 600;
    // Reads that found the clipboard held, or changed under them, tried again before giving up.
    static constexpr int kMostRetries = 5;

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
    void OnQuietTime();
    // The capture button, the tray's item or the capture key: nothing while the overlay or a
    // box is open, after the save while one runs.
    void OnCaptureAsked();
    // True when the window may close now; otherwise it is closed once the save or the box is over.
    bool OnCloseAsked();
    // Windows asks whether the session may end: nothing new starts from now on, and boxes are
    // logged instead of shown (nobody is there to answer them). True while a save runs.
    bool OnSessionEnding();
    // At the start: what interrupted saves left in the save folder goes.
    void TidySaveFolder() { stages_.TidyFolder(options_.folderText); }
    // The session ends (the process goes once this returns): a save that runs is finished, its
    // file complete. Or it does not, after all: what waited meanwhile is taken up.
    void OnSessionEnd(bool ending);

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
    bool Held() const { return boxes_ > 0 || overlayOpen_ || sessionEnding_; }
    bool Saving() const { return running_.has_value(); }
    SaveStages::Stage stage() const { return stages_.stage(); }

private:
    enum class Trigger { Change, Tick, Capture };
    // A save under way: what started it, the program that copied the content, and how many
    // reads of this change were tried before.
    struct Running {
        Trigger trigger;
        std::u16string program;
        int retries = 0;
    };
    // Changes the clipboard went through since its last read.
    struct Burst {
        std::int64_t firstMs = 0;
        std::int64_t lastMs = 0;
        std::u16string program;  // of the last change
        int retries = 0;
    };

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
        bool Unseen(const std::u16string& text);
        SaveMachine& machine_;
        UserPrompts& boxes_;
    };
    // The long work, whose completions wait while a box is open.
    class HeldWork : public LongWork {
    public:
        HeldWork(SaveMachine& machine, LongWork& work) : machine_(machine), work_(work) {}
        void Post(std::function<void()> job, std::function<void()> done) override;
        void FinishPending() override { work_.FinishPending(); }

    private:
        SaveMachine& machine_;
        LongWork& work_;
    };

    bool Free() const { return !running_ && !Held(); }
    bool StartSave(Running running);
    void SaveEnded(SaveStages::Ending ending);
    std::int64_t QuietAt() const;
    void ArmQuietTimer();
    void TakeUpBurst();
    void RunCapture();
    void TakeUpWaiting();
    void BoxOpened() { ++boxes_; }
    void BoxClosed();
    void Completed(std::function<void()> done);

    StatusBoard& status_;
    ClipboardWatch& watch_;
    CaptureClipboard& clipboard_;
    Clock& clock_;
    ProgramLog& log_;
    const SaveOptions& options_;
    CountingPrompts prompts_;
    HeldWork work_;
    SaveStages stages_;
    std::function<bool()> capture_;
    std::function<void()> close_;
    std::int32_t pollPeriodMs_ = 0;

    // What holds the next step back, and what waits for it: the whole of the program's guard state.
    std::optional<Running> running_;      // a save runs
    std::optional<Burst> burst_;          // changes not yet read, waiting for quiet
    int boxes_ = 0;                       // boxes and dialogs of ours open, one on top of another
    bool overlayOpen_ = false;              // the overlay is open
    bool changeWaiting_ = false;          // a change or a tick came meanwhile
    bool captureWaiting_ = false;         // a capture was asked for during a save
    bool closeWaiting_ = false;           // a close was asked for during a save or under a box
    bool sessionEnding_ = false;          // Windows is ending the session: nothing new, no box
    std::function<void()> heldCompletion_;  // a stage's completion that came under a box
};
