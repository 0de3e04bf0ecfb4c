#pragma once
#include <string>
#include <string_view>

#include "config/ConfigStore.h"

// One section of the settings store as text. The store keeps System.ini's bytes, which are
// GB18030 (config/Gb18030.h) whatever the system's code page, so the file moves between
// Chinese and other Windows unchanged, and bytes that do not decode come back as they were.
class SettingsText {
public:
    SettingsText(ConfigStore& store, std::u16string_view section);

    // ConfigStore::ReadValue of the key, decoded.
    std::u16string Read(std::u16string_view key, std::u16string_view defaultValue) const;
    // ConfigStore::WriteValue of the key, encoded.
    void Write(std::u16string_view key, std::u16string_view value);

private:
    ConfigStore& store_;
    std::string sectionBytes_;
};
