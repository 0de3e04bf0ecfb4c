/*
 * Switches the UI language and at once rewrites the main window's control texts and caption to
 * match.
 */
#include "app/LanguageSwitch.h"

#include "app/MainWindowDesign.h"
#include "text/UiText.h"

bool SwitchLanguage(Language language, MainWindowView& view, const ProgramStatus& status) {
    if (language == CurrentLanguage()) return false;
    UseLanguage(language);
    for (const ControlDesign& design : kMainWindowDesign) {
        if (!design.text) continue;
        // The detection button's text follows the status, not its design text.
        view.SetText(design.control, design.control == Control::DetectionButton ? DetectionButtonTextOf(status)
                                                                                 : std::u16string(UiText(*design.text)));
    }
    view.SetCaption(CaptionOf(status));
    return true;
}
