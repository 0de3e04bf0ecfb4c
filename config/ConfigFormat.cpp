#include "config/ConfigFormat.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";  // what the writer puts between lines

void ReadLine(std::string_view line, std::string& currentSection, ParsedConfig& parsed) {
    if (line.empty()) return;
    if (line.front() == '[') {
        // Drop the first and the last byte without looking at the last one.
        currentSection = line.size() <= 2 ? std::string() : std::string(line.substr(1, line.size() - 2));
        parsed.sectionNames.push_back(currentSection);
        return;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    parsed.entries.push_back(ConfigEntry{currentSection, std::string(line.substr(0, equals)),
                                         std::string(line.substr(equals + 1))});
}

}  // namespace

std::string_view ConfigTextOf(std::string_view fileBytes) {
    return fileBytes.substr(0, fileBytes.find('\0'));
}

ParsedConfig ParseConfigText(std::string_view text) {
    ParsedConfig parsed;
    std::string currentSection;
    size_t start = 0;
    for (;;) {
        // Hand-edited files come with any of the three line ends. Neither CR nor LF is ever the
        // second byte of a GBK character, so a byte search cannot cut one in half.
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            ReadLine(text.substr(start), currentSection, parsed);
            break;
        }
        ReadLine(text.substr(start, end - start), currentSection, parsed);
        start = end + (text.compare(end, kLineBreak.size(), kLineBreak) == 0 ? kLineBreak.size() : 1);
    }
    return parsed;
}

std::string FormatConfigText(const std::vector<ConfigEntry>& entries) {
    // Size the text first so that a large file is built without reallocating.
    size_t size = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ConfigEntry& e = entries[i];
        if (i == 0 || e.section != entries[i - 1].section) size += kLineBreak.size() + e.section.size() + 2;
        size += kLineBreak.size() + e.key.size() + 1 + e.value.size();
    }

    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < entries.size(); ++i) {
        const ConfigEntry& e = entries[i];
        if (i == 0 || e.section != entries[i - 1].section) {
            if (i != 0) text += kLineBreak;
            text += '[';
            text += e.section;
            text += ']';
        }
        text += kLineBreak;
        text += e.key;
        text += '=';
        text += e.value;
    }
    return text;
}
