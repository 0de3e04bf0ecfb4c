/*
 * Reads and writes System.ini values through the key table, converting names and values between
 * UTF-16 and GB18030 bytes at the store.
 */
#include "app/SettingsTable.h"

#include "app/NumberText.h"
#include "config/Gb18030.h"

namespace {

std::string Bytes(std::u16string_view text) { return EncodeGb18030(text).bytes; }

}  // namespace

std::optional<std::u16string> SettingsReader::Stored(Setting setting) const {
    const SettingKey& key = KeyOf(setting);
    // The store is keyed by bytes, so the section and name are encoded before the lookup.
    const std::optional<std::string> bytes = store_.Find(Bytes(key.section), Bytes(key.name));
    // A missing key gives nothing, which callers keep apart from an empty value.
    if (!bytes) return std::nullopt;
    return DecodeGb18030(*bytes).text;
}

std::u16string SettingsReader::Text(Setting setting, std::u16string_view fallback) const {
    const std::optional<std::u16string> value = Stored(setting);
    // An empty stored value also falls back, so a blank 保存地址 reads as the fallback.
    return value && !value->empty() ? *value : std::u16string(fallback);
}

// A missing key reads as "", which TextToNumber turns into 0.
double SettingsReader::Number(Setting setting) const { return TextToNumber(Stored(setting).value_or(u"")); }

bool SettingsReader::IsOn(Setting setting) const {
    const SettingKey& key = KeyOf(setting);
    // A choice is on only when its text equals onValue exactly, so a missing key is off. A number
    // must exceed 1e-7, so 0.00000005 is off.
    if (key.kind == SettingKind::Choice) return Stored(setting) == key.onValue;
    return Number(setting) > 1e-7;
}

void Settings::Write(Setting setting, std::u16string_view value) {
    const SettingKey& key = KeyOf(setting);
    store_.WriteValue(Bytes(key.section), Bytes(key.name), Bytes(value));
}

void Settings::WriteOn(Setting setting, bool on) {
    const SettingKey& key = KeyOf(setting);
    // Flags write "0" or "1", and choices write their two words.
    Write(setting, on ? key.onValue : key.offValue);
}
