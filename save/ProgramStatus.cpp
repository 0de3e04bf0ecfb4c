#include "save/ProgramStatus.h"

#include "text/ProgramText.h"
#include "text/ProgramTitle.h"

std::u16string CaptionOf(const ProgramStatus& status) {
    std::u16string caption(kProgramTitle);
    if (status.savedCount > 0) caption += u" 第 [ " + TextFromAscii(std::to_string(status.savedCount)) + u" ] 个.";
    return caption;
}

std::u16string DetectionButtonTextOf(const ProgramStatus& status) { return status.detectionOn ? u"停止" : u"检测"; }
