#pragma once
#include <string>

// One setting: a key and its value under a section. Section and key may be empty when they
// come from a file (lines before the first header, lines that begin with "=").
struct ConfigEntry {
    std::string section;
    std::string key;
    std::string value;

    bool operator==(const ConfigEntry&) const = default;
};
