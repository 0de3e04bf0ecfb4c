#include "app/TrayMenu.h"

#include <string>
#include <tuple>

#include "text/ProgramText.h"
#include "text/UiText.h"

namespace {

std::u16string Said(TextId id) { return std::u16string(UiText(id)); }

}  // namespace

std::u16string HotkeyLabel(const std::optional<Hotkey>& hotkey) {
    return hotkey ? HotkeyText(*hotkey) : Said(TextId::NoHotkey);
}

std::u16string HotkeyTakenText(const Hotkey& hotkey) { return UiText(TextId::HotkeyTaken, {HotkeyText(hotkey)}); }

std::u16string HotkeyRefusedText(const Hotkey& hotkey, const std::u16string& reason) {
    return UiText(TextId::HotkeyRefused, {HotkeyText(hotkey)}) + (reason.empty() ? u"" : u"\n" + reason);
}

std::vector<TrayMenuItem> TrayMenuItems(const TrayState& state) {
    // While a box or the overlay is open, what would open another waits for it to close.
    const bool free = !state.busy;
    std::u16string hotkey = HotkeyLabel(state.hotkey);
    if (state.hotkey && state.hotkeyTaken) hotkey = UiText(TextId::HotkeyTakenMark, {hotkey});
    const auto item = [](TrayCommand command, std::u16string text, bool enabled, bool checked = false) {
        TrayMenuItem made;
        made.command = command;
        made.text = std::move(text);
        made.enabled = enabled;
        made.checked = checked;
        return made;
    };
    // The language may be chosen at any time: it opens nothing.
    TrayMenuItem languages = item(TrayCommand::Language, Said(TextId::MenuLanguage), true);
    for (const auto& [command, text, choice] :
         {std::tuple{TrayCommand::LanguageAutomatic, TextId::MenuLanguageAutomatic, LanguageChoice::Automatic},
          std::tuple{TrayCommand::LanguageChinese, TextId::MenuLanguageChinese, LanguageChoice::Chinese},
          std::tuple{TrayCommand::LanguageEnglish, TextId::MenuLanguageEnglish, LanguageChoice::English}}) {
        languages.submenu.push_back(item(command, Said(text), true, state.language == choice));
        languages.submenu.back().radio = true;
    }
    return {
        item(TrayCommand::Detection, Said(state.detectionOn ? TextId::MenuStopDetection : TextId::MenuStartDetection),
             free),
        item(TrayCommand::Capture, Said(TextId::MenuCapture), free),
        item(TrayCommand::OpenFolder, Said(TextId::MenuOpenFolder), free),
        item(TrayCommand::OpenLastPicture, Said(TextId::MenuOpenLastPicture), state.lastPictureExists),
        TrayMenuItem{},
        item(TrayCommand::Autostart, Said(TextId::MenuAutostart), true, state.autostartHere),
        item(TrayCommand::MinimizeToTray, Said(TextId::MenuMinimizeToTray), true, state.minimizeToTray),
        item(TrayCommand::KeepPicture, Said(TextId::MenuKeepPicture), true, state.keepPicture),
        item(TrayCommand::ExcludeProgram,
             UiText(TextId::MenuExcludeProgram, {state.lastProgram.empty() ? u"" : u" (" + state.lastProgram + u")"}),
             !state.lastProgram.empty(), state.lastProgramExcluded),
        item(TrayCommand::HotkeySettings, UiText(TextId::MenuHotkey, {hotkey}), free),
        languages,
        TrayMenuItem{},
        item(TrayCommand::Exit, Said(TextId::MenuExit), free),
    };
}

std::u16string TrayTooltip(const ProgramStatus& status) {
    if (status.savingPermille)
        return UiText(TextId::TooltipSaving, {TextFromAscii(std::to_string(*status.savingPermille / 10))});
    if (!status.detectionOn) return Said(TextId::TooltipNotDetecting);
    return UiText(TextId::TooltipDetecting, {TextFromAscii(std::to_string(status.savedCount))});
}
