#include "save/SaveMachine.h"

#include <cstdio>
#include <string>
#include <utility>

#include "text/ProgramText.h"
#include "text/UiText.h"

SaveMachine::SaveMachine(const Ports& ports, const SaveOptions& options, SaveFolderBases folderBases)
    : status_(ports.status),
      watch_(ports.watch),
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
    if (!Free()) changeWaiting_ = true;
    // The timer stands still while the tick's own save runs, and counts again after it.
    if (!Free() || !StartSave(Trigger::Tick)) watch_.SetPollPeriod(pollPeriodMs_);
}

void SaveMachine::OnClipboardUpdate() {
    // Notifications already queued when detection was switched off start nothing.
    if (!status_.Now().detectionOn) return;
    if (!Free()) {
        changeWaiting_ = true;
        return;
    }
    // The path a save put there is a change too, which starts nothing.
    if (stages_.ClipboardChanged()) StartSave(Trigger::Change);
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

bool SaveMachine::StartSave(Trigger trigger) {
    running_ = trigger;
    // The stages may end before Start returns (nothing new on the clipboard, or a work that
    // completes at once): SaveEnded then finds running_ already set.
    if (stages_.Start(options_, [this] { SaveEnded(); })) return true;
    running_.reset();
    return false;
}

void SaveMachine::SaveEnded() {
    const Trigger trigger = *std::exchange(running_, std::nullopt);
    if (trigger == Trigger::Tick && status_.Now().detectionOn) watch_.SetPollPeriod(pollPeriodMs_);
    TakeUpWaiting();
}

// The overlay's own copy of the region is announced while it is open: it waits, and the
// capture's save comes first.
void SaveMachine::RunCapture() {
    overlayOpen_ = true;
    const bool taken = capture_ && capture_();
    overlayOpen_ = false;
    if (taken && StartSave(Trigger::Capture)) return;
    TakeUpWaiting();
}

void SaveMachine::TakeUpWaiting() {
    if (!Free()) return;
    if (std::exchange(closeWaiting_, false)) {
        captureWaiting_ = changeWaiting_ = false;
        if (close_) close_();
        return;
    }
    // Several changes that came during one save need one save: only the latest content is left.
    if (std::exchange(changeWaiting_, false) && status_.Now().detectionOn && stages_.ClipboardChanged() &&
        StartSave(Trigger::Change))
        return;
    if (std::exchange(captureWaiting_, false)) RunCapture();
}

void SaveMachine::BoxClosed() {
    if (--boxes_ > 0) return;
    // A stage that completed under the box goes on; otherwise what waited for the box.
    if (heldCompletion_) return std::exchange(heldCompletion_, nullptr)();
    TakeUpWaiting();
}

void SaveMachine::Completed(std::function<void()> done) {
    if (boxes_ > 0) {
        heldCompletion_ = std::move(done);
        return;
    }
    done();
}

void SaveMachine::HeldWork::Post(std::function<void()> job, std::function<void()> done) {
    work_.Post(std::move(job), [this, done = std::move(done)]() mutable { machine_.Completed(std::move(done)); });
}

bool SaveMachine::CountingPrompts::AskYesNo(const std::u16string& text, const std::u16string& title) {
    const ModalScope open(machine_);
    return boxes_.AskYesNo(text, title);
}

void SaveMachine::CountingPrompts::ShowError(const std::u16string& text, const std::u16string& title) {
    const ModalScope open(machine_);
    boxes_.ShowError(text, title);
}

void SaveMachine::CountingPrompts::ShowNotice(const std::u16string& text, const std::u16string& title) {
    const ModalScope open(machine_);
    boxes_.ShowNotice(text, title);
}

void SaveMachine::CountingPrompts::ShowSaveNotice(const std::u16string& text, const std::u16string& title,
                                                   const std::u16string& file) {
    const ModalScope open(machine_);
    boxes_.ShowSaveNotice(text, title, file);
}

void SaveMachine::CountingPrompts::ShowOwnerless(const std::u16string& text, const std::u16string& title) {
    const ModalScope open(machine_);
    boxes_.ShowOwnerless(text, title);
}
