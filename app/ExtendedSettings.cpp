#include "app/ExtendedSettings.h"

#include <algorithm>
#include <string>

#include "app/NumberText.h"
#include "app/SettingsText.h"
#include "config/Gb18030.h"

namespace {

// The first entry's value as ReadValue finds it, but an empty value is told from a missing key:
// an empty 截图热键 means no key, a missing one the default.
std::optional<std::u16string> StoredValue(const ConfigStore& store, std::u16string_view key) {
    const std::string section = EncodeGb18030(kExtendedSection).bytes;
    const std::string keyBytes = EncodeGb18030(key).bytes;
    for (const ConfigEntry& entry : store.entries())
        if (entry.section == section && entry.key == keyBytes) return DecodeGb18030(entry.value).text;
    return std::nullopt;
}

bool Flag(const ConfigStore& store, std::u16string_view key) {
    const std::optional<std::u16string> value = StoredValue(store, key);
    return value && TextToNumber(*value) > 1e-7;
}

// The file's words for the language, the same whichever language the program speaks.
constexpr std::u16string_view kLanguageAutomatic = u"自动";
constexpr std::u16string_view kLanguageChinese = u"中文";
constexpr std::u16string_view kLanguageEnglish = u"English";

// Spaces around it, and the case of "English", do not count: a hand-edited file reads as meant.
LanguageChoice LanguageChoiceOf(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos) return LanguageChoice::Automatic;
    text = text.substr(first, text.find_last_not_of(u" \t") - first + 1);
    if (text == kLanguageChinese) return LanguageChoice::Chinese;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    const bool english = std::equal(text.begin(), text.end(), kLanguageEnglish.begin(), kLanguageEnglish.end(),
                                    [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
    return english ? LanguageChoice::English : LanguageChoice::Automatic;
}

void Write(ConfigStore& store, std::u16string_view key, std::u16string_view value) {
    SettingsText(store, kExtendedSection).Write(key, value);
}

}  // namespace

ExtendedSettings ReadExtendedSettings(const ConfigStore& store) {
    ExtendedSettings settings;
    if (const std::optional<std::u16string> text = StoredValue(store, kKeyCaptureHotkey)) {
        if (text->find_first_not_of(u" \t") == std::u16string::npos) {
            settings.captureHotkey.reset();
        } else if (const std::optional<Hotkey> hotkey = ParseHotkey(*text)) {
            settings.captureHotkey = hotkey;
        }
    }
    settings.minimizeToTray = Flag(store, kKeyMinimizeToTray);
    settings.detectOnStart = Flag(store, kKeyDetectOnStart);
    settings.balloons = StoredValue(store, kKeyNoticeStyle) == u"气泡";
    settings.keepPicture = StoredValue(store, kKeyClipboardContent) == u"路径和图片";
    if (const std::optional<std::u16string> text = StoredValue(store, kKeyLanguage))
        settings.language = LanguageChoiceOf(*text);
    return settings;
}

void WriteCaptureHotkey(ConfigStore& store, const std::optional<Hotkey>& hotkey) {
    Write(store, kKeyCaptureHotkey, hotkey ? HotkeyText(*hotkey) : u"");
}

void WriteMinimizeToTray(ConfigStore& store, bool on) { Write(store, kKeyMinimizeToTray, on ? u"1" : u"0"); }

void WriteDetectOnStart(ConfigStore& store, bool on) { Write(store, kKeyDetectOnStart, on ? u"1" : u"0"); }

void WriteBalloons(ConfigStore& store, bool on) { Write(store, kKeyNoticeStyle, on ? u"气泡" : u"对话框"); }

void WriteKeepPicture(ConfigStore& store, bool on) { Write(store, kKeyClipboardContent, on ? u"路径和图片" : u"路径"); }

void WriteLanguage(ConfigStore& store, LanguageChoice choice) {
    Write(store, kKeyLanguage,
          choice == LanguageChoice::Chinese   ? kLanguageChinese
          : choice == LanguageChoice::English ? kLanguageEnglish
                                              : kLanguageAutomatic);
}
