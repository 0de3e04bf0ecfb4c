/*
 * Shows a notice as a box unless balloons are chosen or forced; balloons remember their save file.
 */
#include "app/NoticePrompts.h"

void NoticePrompts::Notice(const std::u16string& text, const std::u16string& title, const std::u16string& file) {
    if (!balloons_ && !forced_) {
        if (file.empty()) boxes_.ShowNotice(text, title);
        else boxes_.ShowSaveNotice(text, title, file);
        return;
    }
    balloonFile_ = file;
    icon_.Balloon(title, text);
}
