#pragma once
#include "save/CountedPrompts.h"
#include "save/MainWindowView.h"
#include "save/SaveCycle.h"
#include "save/WindowState.h"

// The detection button, the poll timer's tick and the clipboard's change notifications:
// while detection is on, the save cycle runs at every change of the clipboard and, to catch
// whatever a notification may miss, one full poll period after the previous polled cycle.
class Detection {
public:
    Detection(SaveCycle& cycle, MainWindowView& window, CountedPrompts& prompts, WindowState& state)
        : cycle_(cycle), window_(window), prompts_(prompts), state_(state) {}

    // Stops the timer, runs one cycle and restarts the timer with the poll period.
    void OnTimerTick();

    // Switches detection on (button "停止", timer started, notifications wanted, then the
    // notice) or off (button "检测", timer stopped, notifications no longer wanted). A picture
    // copied while the notice is open is saved once it is closed.
    void OnDetectionButton();

    // The clipboard changed: a cycle at once, unless the change is the cycle's own path. While
    // a cycle (or a region capture) is under way, or a box of ours is open, the change waits
    // for it to finish, so one picture never has two cycles and one box is open at a time.
    void OnClipboardUpdate();

    // The region capture of the capture button: changes announced while the overlay is open
    // (its own bitmap among them) wait until the capture's cycle has run.
    void OnCaptureStarted();
    void OnCaptureFinished(bool regionTaken);

private:
    // One cycle, then the changes announced while it ran; inside a box, a picture it leaves
    // for later counts as such a change.
    void RunCycle();
    bool Busy() const { return capturing_ || cycle_.Running() || prompts_.AnyOpen(); }
    void RunChangesAnnouncedMeanwhile();

    SaveCycle& cycle_;
    MainWindowView& window_;
    CountedPrompts& prompts_;
    WindowState& state_;
    bool capturing_ = false;
    bool changedMeanwhile_ = false;
};
