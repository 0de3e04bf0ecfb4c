#include "save/ProgramStatus.h"

#include "text/ProgramTitle.h"
#include "text/UiText.h"

std::u16string CaptionOf(const ProgramStatus& status) { return MainWindowCaption(status.savedCount); }

std::u16string DetectionButtonTextOf(const ProgramStatus& status) {
    return std::u16string(UiText(status.detectionOn ? TextId::StopButton : TextId::DetectButton));
}
