#pragma once
#include <string>
#include <string_view>

// Turns the bytes of a settings file into the store's text (GB18030 bytes, config/Gb18030.h, up
// to the first zero), whatever encoding a hand edit left it in. Pure; any bytes are accepted.
//
//   file begins with            read as
//   EF BB BF                    UTF-8, converted to GB18030
//   FF FE                       UTF-16 little-endian, converted to GB18030
//   FE FF                       UTF-16 big-endian, converted to GB18030
//   anything else               GB18030 (GBK), byte for byte: what the store writes and what
//                               every earlier version wrote; a BOM-less UTF-8 file is read so too
//
// The store always writes GB18030 with CR LF line ends, so a file read from another encoding is
// rewritten in that form by the next save. A file that is not plainly text in its encoding
// (invalid or truncated sequences, a character GB18030 has no code for, a zero byte with more
// after it, or BOM-less bytes that look like UTF-8 rather than GBK) is marked for a backup copy
// before it is replaced, as its reading may have missed what the user meant. Invalid UTF-8
// bytes are kept as they are; a lone surrogate in UTF-16 becomes U+FFFD.
struct ConfigFileText {
    std::string text;
    bool needsBackup = false;
};

ConfigFileText DecodeConfigFile(std::string_view fileBytes);
