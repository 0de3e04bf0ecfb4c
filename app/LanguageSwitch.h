#pragma once
#include "save/MainWindowView.h"
#include "save/WindowState.h"
#include "text/Language.h"

// Puts the language in use. When it is another than before, the main window shows its texts in
// it at once: every control's, the detection button's as detection stands, and the caption with
// the count of this run's saves. True when the language changed: the layout then measures the
// texts again. Boxes, balloons, the tray's menu and tooltip, the dialog and the overlay read
// their texts when they are shown.
bool SwitchLanguage(Language language, MainWindowView& view, const WindowState& state);
