#pragma once
#include "app/MainWindowView.h"
#include "save/ProgramStatus.h"
#include "text/Language.h"

// Puts the language in use. When it is another than before, the main window shows its texts in
// it at once: every control's, the detection button's and the caption as the status stands.
// True when the language changed: the layout then measures the texts again. Boxes, balloons, the
// tray's menu and tooltip, the dialog and the overlay read their texts when they are shown.
bool SwitchLanguage(Language language, MainWindowView& view, const ProgramStatus& status);
