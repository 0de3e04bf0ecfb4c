#include "app/ExtendedSettings.h"

ExtendedSettings ReadExtendedSettings(const ConfigStore& store) {
    const SettingsReader settings(store);
    ExtendedSettings read;
    if (const std::optional<std::u16string> text = settings.Stored(Setting::CaptureHotkey)) {
        if (text->find_first_not_of(u" \t") == std::u16string::npos) {
            read.captureHotkey.reset();
        } else if (const std::optional<Hotkey> hotkey = ParseHotkey(*text); !hotkey) {
            read.hotkeyRefusal = u"截图热键=" + *text + u" 不是按键";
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
    return read;
}

void WriteCaptureHotkey(ConfigStore& store, const std::optional<Hotkey>& hotkey) {
    Settings(store).Write(Setting::CaptureHotkey, hotkey ? HotkeyText(*hotkey) : u"");
}

void WriteMinimizeToTray(ConfigStore& store, bool on) { Settings(store).WriteOn(Setting::MinimizeToTray, on); }

void WriteDetectOnStart(ConfigStore& store, bool on) { Settings(store).WriteOn(Setting::DetectOnStart, on); }

void WriteBalloons(ConfigStore& store, bool on) { Settings(store).WriteOn(Setting::NoticeStyle, on); }

void WriteKeepPicture(ConfigStore& store, bool on) { Settings(store).WriteOn(Setting::ClipboardContent, on); }

void WriteExcludedPrograms(ConfigStore& store, const std::u16string& list) { Settings(store).Write(Setting::ExcludedPrograms, list); }
