/*
 * Reads and writes one section's keys as UTF-16 text, encoding to GB18030 for the store and
 * decoding what it returns.
 */
#include "app/SettingsText.h"

#include "config/Gb18030.h"

// The section is encoded once here and reused by every read and write.
SettingsText::SettingsText(ConfigStore& store, std::u16string_view section)
    : store_(store), sectionBytes_(EncodeGb18030(section).bytes) {}

std::u16string SettingsText::Read(std::u16string_view key, std::u16string_view defaultValue) const {
    const std::string bytes = store_.ReadValue(sectionBytes_, EncodeGb18030(key).bytes, "");
    // ReadValue is given "" as its default, so an empty stored value also yields defaultValue.
    return bytes.empty() ? std::u16string(defaultValue) : DecodeGb18030(bytes).text;
}

void SettingsText::Write(std::u16string_view key, std::u16string_view value) {
    store_.WriteValue(sectionBytes_, EncodeGb18030(key).bytes, EncodeGb18030(value).bytes);
}
