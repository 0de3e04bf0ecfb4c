#include "app/ExtendedSettings.h"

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

void Write(ConfigStore& store, std::u16string_view key, std::u16string_view value) {
    SettingsText(store, kExtendedSection).Write(key, value);
}

}  // namespace

ExtendedSettings ReadExtendedSettings(const ConfigStore& store) {
    ExtendedSettings settings;
    if (const std::optional<std::u16string> text = StoredValue(store, kKeyCaptureHotkey)) {
        if (text->find_first_not_of(u" \t") == std::u16string::npos) {
            settings.captureHotkey.reset();
        } else if (const std::optional<Hotkey> hotkey = ParseHotkey(*text); !hotkey) {
            settings.hotkeyRefusal = u"截图热键=" + *text + u" 不是按键";
        } else if (const std::optional<std::u16string> refusal = CaptureKeyRefusal(*hotkey)) {
            settings.hotkeyRefusal = *refusal;
        } else {
            settings.captureHotkey = hotkey;
        }
    }
    settings.minimizeToTray = Flag(store, kKeyMinimizeToTray);
    settings.detectOnStart = Flag(store, kKeyDetectOnStart);
    settings.balloons = StoredValue(store, kKeyNoticeStyle) == u"气泡";
    settings.keepPicture = StoredValue(store, kKeyClipboardContent) == u"路径和图片";
    return settings;
}

void WriteCaptureHotkey(ConfigStore& store, const std::optional<Hotkey>& hotkey) {
    Write(store, kKeyCaptureHotkey, hotkey ? HotkeyText(*hotkey) : u"");
}

void WriteMinimizeToTray(ConfigStore& store, bool on) { Write(store, kKeyMinimizeToTray, on ? u"1" : u"0"); }

void WriteDetectOnStart(ConfigStore& store, bool on) { Write(store, kKeyDetectOnStart, on ? u"1" : u"0"); }

void WriteBalloons(ConfigStore& store, bool on) { Write(store, kKeyNoticeStyle, on ? u"气泡" : u"对话框"); }

void WriteKeepPicture(ConfigStore& store, bool on) { Write(store, kKeyClipboardContent, on ? u"路径和图片" : u"路径"); }
