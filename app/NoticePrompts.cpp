#include "app/NoticePrompts.h"

void NoticePrompts::ShowNotice(const std::u16string& text, const std::u16string& title) {
    if (!balloons_ && !forced_) {
        boxes_.ShowNotice(text, title);
        return;
    }
    // A save notice comes from inside the cycle, after the file was written.
    balloonFile_ = cycle_ && cycle_->Running() ? cycle_->LastSavedPath() : u"";
    icon_.Balloon(title, text);
}
