#pragma once
#include <windows.h>

#include <string>

// Program text (UTF-16 in std::u16string, text/ProgramText.h) is what the W functions take:
// the same 16-bit units, so it is passed as it is, never converted.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the W functions take UTF-16 units");

inline const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

inline std::u16string TextOf(const wchar_t* text, std::size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}
inline std::u16string TextOf(const wchar_t* text) { return TextOf(text, wcslen(text)); }

// The text in the system's ANSI code page, for the programs that read CF_TEXT; characters the
// code page lacks become its default character.
std::string AnsiFromText(const std::u16string& text);
// The text in UTF-8, for the log.
std::string Utf8FromText(const std::u16string& text);
