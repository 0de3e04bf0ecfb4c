#pragma once
#include <cstdint>

// The languages the program speaks, and which one it speaks now.
enum class Language { Chinese, English };

// What the user chose (语言 in System.ini's [扩展设置]): Automatic follows Windows.
enum class LanguageChoice { Automatic, Chinese, English };

// Automatic is Chinese when the user's interface language (GetUserDefaultUILanguage, a LANGID)
// is Chinese of any region or script, and English for every other language.
Language LanguageFor(LanguageChoice choice, std::uint16_t userInterfaceLanguage);

// The language every text of text/UiText.h is read in, process-wide; Chinese until set. Set at
// start, before any window exists, and again when the user chooses another.
void UseLanguage(Language language);
Language CurrentLanguage();
