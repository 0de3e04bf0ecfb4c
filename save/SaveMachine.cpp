#include "save/SaveMachine.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "text/ProgramText.h"
#include "text/UiText.h"

SaveMachine::SaveMachine(const Ports& ports, const SaveOptions& options, SaveFolderBases folderBases)
    : status_(ports.status),
      watch_(ports.watch),
      clipboard_(ports.clipboard),
      clock_(ports.clock),
      log_(ports.log),
      options_(options),
      prompts_(*this, ports.boxes),
      work_(*this, ports.work),
      stages_({ports.clipboard, ports.files, ports.encoder, work_, prompts_, ports.view, ports.clock, ports.status, ports.log},
              std::move(folderBases)) {}

void SaveMachine::OnDetectionButton() {
    const bool on = !status_.Now().detectionOn;
    status_.Update([on](ProgramStatus& status) { status.detectionOn = on; });
    if (!on) {
        watch_.SetPollPeriod(0);
        watch_.ListenToClipboard(false);
        return;
    }
    watch_.SetPollPeriod(pollPeriodMs_);
    watch_.ListenToClipboard(true);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.13g", pollPeriodMs_ / 1000.0);
    // A picture copied while the notice is open is saved once it is closed.
    prompts_.ShowNotice(UiText(TextId::DetectionStarted, {TextFromAscii(seconds)}), PromptTitle());
}

void SaveMachine::OnTimerTick() {
    watch_.SetPollPeriod(0);
    // A tick already queued when detection was switched off must not start polling again.
    if (!status_.Now().detectionOn) return;
    // While a burst of changes goes on the quiet timer reads it, never the poll; during a save or
    // under a box the poll waits.
    if (!burst_ && !Free()) changeWaiting_ = true;
    const bool started = !burst_ && Free() && StartSave({Trigger::Tick, clipboard_.OwnerProgram()});
    // The timer stands still while the tick's own save runs, and counts again after it.
    if (!started) watch_.SetPollPeriod(pollPeriodMs_);
}

void SaveMachine::OnClipboardUpdate() {
    // Notifications already queued when detection was switched off start nothing.
    if (!status_.Now().detectionOn) return;
    // The path a save put there is a change too, which starts nothing.
    if (!burst_ && !stages_.ClipboardChanged()) return;
    // Who copied it is asked now: by the time of the read the owner may be another.
    const std::int64_t now = clock_.SteadyMs();
    if (!burst_) burst_ = Burst{now, now};
    burst_->lastMs = now;
    burst_->program = clipboard_.OwnerProgram();
    ArmQuietTimer();
}

void SaveMachine::OnQuietTime() {
    watch_.SetQuietTimer(0);
    if (!burst_) return;
    if (clock_.SteadyMs() < QuietAt()) return ArmQuietTimer();  // a change came since it was set
    if (!Free()) {
        changeWaiting_ = true;
        return;
    }
    TakeUpBurst();
}

std::int64_t SaveMachine::QuietAt() const {
    return std::min(burst_->lastMs + kQuietMs, burst_->firstMs + kMostWaitMs);
}

void SaveMachine::ArmQuietTimer() {
    watch_.SetQuietTimer(std::int32_t(std::max<std::int64_t>(1, QuietAt() - clock_.SteadyMs())));
}

// The burst's last content is read once; its own put, or a content saved meanwhile, is nothing new.
void SaveMachine::TakeUpBurst() {
    const Burst burst = *std::exchange(burst_, std::nullopt);
    if (stages_.ClipboardChanged()) StartSave({Trigger::Change, burst.program, burst.retries});
}

void SaveMachine::OnCaptureAsked() {
    // One capture at a time, and never under a box.
    if (Held()) return;
    if (running_) {
        captureWaiting_ = true;
        return;
    }
    RunCapture();
}

bool SaveMachine::OnCloseAsked() {
    if (Free()) return true;
    closeWaiting_ = true;
    return false;
}

bool SaveMachine::OnSessionEnding() {
    if (!sessionEnding_) log_.Write(running_ ? u"the session ends: the save under way is finished first" : u"the session ends");
    sessionEnding_ = true;
    return running_.has_value();
}

void SaveMachine::OnSessionEnd(bool ending) {
    if (ending) {
        // A stage that completed under a box goes on now, the rest as its jobs end.
        if (heldCompletion_) std::exchange(heldCompletion_, nullptr)();
        return work_.FinishPending();
    }
    log_.Write(u"the session goes on");
    sessionEnding_ = false;
    TakeUpWaiting();
}

bool SaveMachine::StartSave(Running running) {
    const std::u16string program = running.program;
    running_ = std::move(running);
    // The stages may end before Start returns (nothing new on the clipboard, a content decided
    // from its formats, or a work that completes at once): SaveEnded then found running_ set.
    if (stages_.Start(options_, program, [this](SaveStages::Ending ending) { SaveEnded(ending); })) return true;
    running_.reset();
    return false;
}

void SaveMachine::SaveEnded(SaveStages::Ending ending) {
    const Running ended = *std::exchange(running_, std::nullopt);
    if (ending == SaveStages::Ending::TryAgain) {
        // Held by another program, or changed under the read: read again once it is quiet.
        if (ended.retries < kMostRetries) {
            const std::int64_t now = clock_.SteadyMs();
            if (!burst_) burst_ = Burst{now, now, ended.program, ended.retries + 1};
            ArmQuietTimer();
        } else {
            log_.Write(u"gave up reading this change after " + TextFromAscii(std::to_string(kMostRetries + 1)) +
                       u" tries; the next change or poll reads again");
        }
    }
    if (ended.trigger == Trigger::Tick && status_.Now().detectionOn) watch_.SetPollPeriod(pollPeriodMs_);
    TakeUpWaiting();
}

// The overlay's own copy of the region is announced while it is open: it waits, and the
// capture's save comes first. The region replaced whatever a burst before it had left.
void SaveMachine::RunCapture() {
    overlayOpen_ = true;
    const bool taken = capture_ && capture_();
    overlayOpen_ = false;
    if (taken) {
        burst_.reset();
        watch_.SetQuietTimer(0);
        if (StartSave({Trigger::Capture, kOwnCaptureProgram})) return;
    }
    TakeUpWaiting();
}

void SaveMachine::TakeUpWaiting() {
    if (!Free()) return;
    if (std::exchange(closeWaiting_, false)) {
        captureWaiting_ = changeWaiting_ = false;
        if (close_) close_();
        return;
    }
    // Several changes that came during one save need one read: only the latest content is left.
    if (std::exchange(changeWaiting_, false) && status_.Now().detectionOn) {
        if (burst_ && clock_.SteadyMs() < QuietAt()) ArmQuietTimer();
        else if (burst_) TakeUpBurst();
        else if (stages_.ClipboardChanged()) StartSave({Trigger::Change, clipboard_.OwnerProgram()});
        if (running_) return;
    }
    if (std::exchange(captureWaiting_, false)) RunCapture();
}

void SaveMachine::BoxClosed() {
    if (--boxes_ > 0) return;
    // A stage that completed under the box goes on; otherwise what waited for the box.
    if (heldCompletion_) return std::exchange(heldCompletion_, nullptr)();
    TakeUpWaiting();
}

void SaveMachine::Completed(std::function<void()> done) {
    // At the end of the session no box of ours shows, so the save goes on under one still open.
    if (boxes_ > 0 && !sessionEnding_) {
        heldCompletion_ = std::move(done);
        return;
    }
    done();
}

void SaveMachine::HeldWork::Post(std::function<void()> job, std::function<void()> done) {
    work_.Post(std::move(job), [this, done = std::move(done)]() mutable { machine_.Completed(std::move(done)); });
}

// At the end of the session a box would hold the save that must finish, and nobody answers it:
// it is logged instead, and a question is answered no.
bool SaveMachine::CountingPrompts::Unseen(const std::u16string& text) {
    if (!machine_.sessionEnding_) return false;
    machine_.log_.Write(u"not shown, the session ends: " + text);
    return true;
}

bool SaveMachine::CountingPrompts::AskYesNo(const std::u16string& text, const std::u16string& title) {
    if (Unseen(text)) return false;
    const ModalScope open(machine_);
    return boxes_.AskYesNo(text, title);
}

void SaveMachine::CountingPrompts::ShowError(const std::u16string& text, const std::u16string& title) {
    if (Unseen(text)) return;
    const ModalScope open(machine_);
    boxes_.ShowError(text, title);
}

void SaveMachine::CountingPrompts::ShowNotice(const std::u16string& text, const std::u16string& title) {
    if (Unseen(text)) return;
    const ModalScope open(machine_);
    boxes_.ShowNotice(text, title);
}

void SaveMachine::CountingPrompts::ShowSaveNotice(const std::u16string& text, const std::u16string& title,
                                                   const std::u16string& file) {
    if (Unseen(text)) return;
    const ModalScope open(machine_);
    boxes_.ShowSaveNotice(text, title, file);
}

void SaveMachine::CountingPrompts::ShowOwnerless(const std::u16string& text, const std::u16string& title) {
    if (Unseen(text)) return;
    const ModalScope open(machine_);
    boxes_.ShowOwnerless(text, title);
}
