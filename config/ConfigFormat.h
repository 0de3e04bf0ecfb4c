#pragma once
#include "config/ConfigEntry.h"
#include <string>
#include <string_view>
#include <vector>

// The settings file format: "[name]" headers and "key=value" entries on lines, written joined
// by CR LF. Pure functions on the store's text (GBK bytes; config/ConfigFileText.h turns a file
// in another encoding into it); any bytes are accepted.

struct ParsedConfig {
    std::vector<ConfigEntry> entries;       // in file order
    std::vector<std::string> sectionNames;  // one per header line, repeats included
};

// The part of the file that counts: everything before its first zero byte.
std::string_view ConfigTextOf(std::string_view fileBytes);

// Reads the lines of text (which holds no zero byte).
//   empty line                 ignored
//   first byte "["             header: the line less its first and last byte, whatever they are
//   contains "="               entry: key before the first "=", value after it, current section
//   anything else              ignored
// A line ends at CR LF, at a lone LF or at a lone CR (so "\r\r\n" ends two lines, the second
// one empty). Nothing is trimmed.
ParsedConfig ParseConfigText(std::string_view text);

// Writes "[section]" before the first entry and before every entry whose section differs from
// the one before it (an empty section gives "[]", which reads back as the empty name), then
// "key=value" for each entry; lines joined by CR LF, no line break at the end.
std::string FormatConfigText(const std::vector<ConfigEntry>& entries);
