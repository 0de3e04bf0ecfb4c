#include "app/LanguageSwitch.h"

#include "app/MainWindowDesign.h"
#include "text/ProgramTitle.h"
#include "text/UiText.h"

bool SwitchLanguage(Language language, MainWindowView& view, const WindowState& state) {
    if (language == CurrentLanguage()) return false;
    UseLanguage(language);
    for (const ControlDesign& design : kMainWindowDesign) {
        if (!design.text) continue;
        const bool stop = design.control == Control::DetectionButton && state.detectionOn;
        const TextId text = stop ? TextId::StopButton : *design.text;
        view.SetText(design.control, std::u16string(UiText(text)));
    }
    view.SetCaption(MainWindowCaption(state.saveCount));
    return true;
}
