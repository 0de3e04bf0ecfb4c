#pragma once
#include <string>

#include "text/ProgramText.h"
#include "text/UiText.h"
#include "text/Version.h"  // generated from the project's version

// The main window's caption: the program's name and version, the same in every language.
inline std::u16string ProgramTitle() { return std::u16string(UiText(TextId::ProgramName)) + u" V " YX_VERSION_SHORT; }

// The caption once pictures were saved in this run: the title and the count; the title alone
// before the first.
inline std::u16string MainWindowCaption(int saveCount) {
    if (saveCount == 0) return ProgramTitle();
    return UiText(TextId::CaptionWithCount, {ProgramTitle(), TextFromAscii(std::to_string(saveCount))});
}
