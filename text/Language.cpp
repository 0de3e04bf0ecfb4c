#include "text/Language.h"

#include <atomic>

namespace {

// Read by the save's work thread too (its texts), written only by the window's thread.
std::atomic<Language> current{Language::Chinese};

constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;  // PRIMARYLANGID
constexpr std::uint16_t kLangChinese = 0x04;           // LANG_CHINESE: zh-CN, zh-TW, zh-HK, zh-SG, zh-MO, zh-Hans, zh-Hant

}  // namespace

Language LanguageFor(LanguageChoice choice, std::uint16_t userInterfaceLanguage) {
    switch (choice) {
    case LanguageChoice::Chinese: return Language::Chinese;
    case LanguageChoice::English: return Language::English;
    case LanguageChoice::Automatic: break;
    }
    return (userInterfaceLanguage & kPrimaryLanguageMask) == kLangChinese ? Language::Chinese : Language::English;
}

void UseLanguage(Language language) { current.store(language, std::memory_order_relaxed); }

Language CurrentLanguage() { return current.load(std::memory_order_relaxed); }
