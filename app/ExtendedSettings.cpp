/*
 * Reads the tray, capture-key, notice, picture, exclusion and language settings from a ConfigStore
 * into one ExtendedSettings, and writes each back with its own function. A setting that is not
 * stored keeps the struct's default. The capture key's text is parsed and checked before it is
 * taken; a refused text leaves the default in place and puts the reason in hotkeyRefusal.
 */
#include "app/ExtendedSettings.h"

#include <algorithm>

#include "text/UiText.h"

namespace {

// The file's words for the language, the same whichever language the program speaks.
constexpr std::u16string_view kLanguageAutomatic = u"自动";
constexpr std::u16string_view kLanguageChinese = u"中文";
constexpr std::u16string_view kLanguageEnglish = u"English";

// Spaces around it, and the case of "English", do not count: a hand-edited file reads as meant.
LanguageChoice LanguageChoiceOf(std::u16string_view text) {
    // Only spaces and tabs are trimmed. A text that is empty or holds nothing else is Automatic.
    const std::size_t first = text.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos) return LanguageChoice::Automatic;
    // find_last_not_of cannot miss here, because first found a character. For "  english\t", first
    // is 2 and last is 8, which keeps the 7 characters "english".
    text = text.substr(first, text.find_last_not_of(u" \t") - first + 1);
    if (text == kLanguageChinese) return LanguageChoice::Chinese;
    // Folds only ASCII capitals, so English matches in any case while the Chinese word must match
    // exactly.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    // The four-iterator std::equal also compares lengths, so "Englishman" gives Automatic.
    const bool english = std::equal(text.begin(), text.end(), kLanguageEnglish.begin(), kLanguageEnglish.end(),
                                    [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
    return english ? LanguageChoice::English : LanguageChoice::Automatic;
}

}  // namespace

ExtendedSettings ReadExtendedSettings(const ConfigStore& store) {
    const SettingsReader settings(store);
    ExtendedSettings read;
    // When the key is not stored at all, the default capture key stays and hotkeyRefusal stays
    // empty.
    if (const std::optional<std::u16string> text = settings.Stored(Setting::CaptureHotkey)) {
        // Blank text stores the choice of no key, unlike a missing entry.
        if (text->find_first_not_of(u" \t") == std::u16string::npos) {
            read.captureHotkey.reset();
        } else if (const std::optional<Hotkey> hotkey = ParseHotkey(*text); !hotkey) {
            read.hotkeyRefusal = UiText(TextId::KeyNotAKey, {*text});
        } else if (const std::optional<std::u16string> refusal = CaptureKeyRefusal(*hotkey)) {
            read.hotkeyRefusal = *refusal;
        } else {
            read.captureHotkey = hotkey;
        }
    }
    read.minimizeToTray = settings.IsOn(Setting::MinimizeToTray);
    read.detectOnStart = settings.IsOn(Setting::DetectOnStart);
    read.balloons = settings.IsOn(Setting::NoticeStyle);
    read.keepPicture = settings.IsOn(Setting::ClipboardContent);
    read.saveDocumentPictures = settings.IsOn(Setting::SaveDocumentPictures);
    read.excludedPrograms = settings.Stored(Setting::ExcludedPrograms).value_or(u"");
    read.language = LanguageChoiceOf(settings.Stored(Setting::Language).value_or(u""));
    return read;
}

void WriteCaptureHotkey(ConfigStore& store, const std::optional<Hotkey>& hotkey) {
    // No key is written as empty text. HotkeyText also gives empty text for a key without a name,
    // which then reads back as no key.
    Settings(store).Write(Setting::CaptureHotkey, hotkey ? HotkeyText(*hotkey) : u"");
}

void WriteMinimizeToTray(ConfigStore& store, bool on) { Settings(store).WriteOn(Setting::MinimizeToTray, on); }

void WriteDetectOnStart(ConfigStore& store, bool on) { Settings(store).WriteOn(Setting::DetectOnStart, on); }

void WriteBalloons(ConfigStore& store, bool on) { Settings(store).WriteOn(Setting::NoticeStyle, on); }

void WriteKeepPicture(ConfigStore& store, bool on) { Settings(store).WriteOn(Setting::ClipboardContent, on); }

void WriteExcludedPrograms(ConfigStore& store, const std::u16string& list) { Settings(store).Write(Setting::ExcludedPrograms, list); }

void WriteLanguage(ConfigStore& store, LanguageChoice choice) {
    // Any choice but Chinese and English writes the automatic word, which LanguageChoiceOf reads
    // back as Automatic.
    Settings(store).Write(Setting::Language, choice == LanguageChoice::Chinese   ? kLanguageChinese
                                             : choice == LanguageChoice::English ? kLanguageEnglish
                                                                                 : kLanguageAutomatic);
}
