/*
 * Checks the table of interface texts and the language switch behind it. Every row must have
 * non-empty Chinese and English texts with the same {n} places and the same number of access-key
 * ampersands. UiText must read whichever language UseLanguage last set, Chinese by default, and
 * fill its places from the value list. LanguageFor is checked to turn a choice and a
 * user-interface language number into Chinese or English. Tests that change the process-wide
 * language do it through InLanguage, so Chinese is back when each one ends.
 */
#include "text/UiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "text/Language.h"

namespace {

// The process's language for one test; Chinese again after it, as every other test expects.
class InLanguage {
public:
    explicit InLanguage(Language language) { UseLanguage(language); }
    // Restoring in the destructor puts Chinese back even when a failed ASSERT leaves the test
    // early.
    ~InLanguage() { UseLanguage(Language::Chinese); }
};

// Collects every three-character place of the form {x}, such as {0} in "[ {0} ]". A brace not
// closed two characters later, as in "{10}", is not counted. A multiset is used so that a place
// used twice in one language must also be used twice in the other.
std::multiset<std::u16string> Places(std::u16string_view text) {
    std::multiset<std::u16string> places;
    // Each search resumes one past the last brace, so in "{{0}" the second brace is still tried
    // and gives {0}.
    for (std::size_t at = text.find(u'{'); at != std::u16string_view::npos; at = text.find(u'{', at + 1))
        if (at + 2 < text.size() && text[at + 2] == u'}') places.insert(std::u16string(text.substr(at, 3)));
    return places;
}

TEST(UiText, EveryTextHasBothLanguagesWithTheSamePlacesAndAccessKeys) {
    // TextId::Count bounds the loop, so every row before it is checked.
    for (int i = 0; i < static_cast<int>(TextId::Count); ++i) {
        const TextId id = static_cast<TextId>(i);
        const std::u16string_view chinese = UiTextIn(Language::Chinese, id), english = UiTextIn(Language::English, id);
        EXPECT_FALSE(chinese.empty()) << "row " << i << " lacks its Chinese text";
        EXPECT_FALSE(english.empty()) << "row " << i << " lacks its English text";
        EXPECT_EQ(Places(chinese), Places(english)) << "row " << i;
        // Counting ampersands rather than comparing letters lets the two languages put their
        // access keys on different letters.
        EXPECT_EQ(std::count(chinese.begin(), chinese.end(), u'&'), std::count(english.begin(), english.end(), u'&'))
            << "row " << i << ": an access key in one language only";
    }
}

TEST(UiText, ReadsTheLanguageInUseChineseUntilSet) {
    EXPECT_EQ(CurrentLanguage(), Language::Chinese);
    EXPECT_EQ(UiText(TextId::CaptureButton), u"截图");
    {
        InLanguage english(Language::English);
        EXPECT_EQ(UiText(TextId::CaptureButton), u"Capture");
        EXPECT_EQ(UiText(TextId::ProgramName), u"映匣") << "the name is the same in both";
    }
    EXPECT_EQ(UiText(TextId::CaptureButton), u"截图");
}

TEST(UiText, FillsItsPlacesOnceAndKeepsTheValuesBraces) {
    struct Case { const char* name; TextId id; std::initializer_list<std::u16string_view> values; std::u16string text; };
    // A value's own braces stay as given, and a place with no value becomes empty, so values are
    // never filled again after insertion.
    const Case cases[] = {
        {"one place", TextId::SaveFailed, {u"a.jpg"}, u"截图保存为 [ a.jpg ] 失败!"},
        {"three places in order", TextId::PictureTooLarge, {u"1", u"2", u"png"}, u"截图过大 [ 1 x 2 ],无法保存为 png!"},
        {"a value's own place stays", TextId::MissingFolder, {u"D:\\{1}{0}"}, u"[ D:\\{1}{0}\\ ] 不存在,是否创建？"},
        {"a missing value is empty", TextId::Saved, {}, u" [  ] 保存成功!"},
    };
    for (const Case& c : cases) EXPECT_EQ(UiText(c.id, c.values), c.text) << c.name;
    // Switched only after the Chinese cases, so English applies to the last check alone and is
    // undone when the test returns.
    InLanguage english(Language::English);
    EXPECT_EQ(UiText(TextId::PictureTooLarge, {u"1", u"2", u"png"}), u"The picture is too large [ 1 x 2 ] to save as png!");
}

TEST(LanguageChoice, AutomaticIsChineseForAnyChineseWindowsElseEnglish) {
    struct Case { const char* name; LanguageChoice choice; std::uint16_t userInterface; Language language; };
    const Case cases[] = {
        {"zh-CN", LanguageChoice::Automatic, 0x0804, Language::Chinese},
        {"zh-TW", LanguageChoice::Automatic, 0x0404, Language::Chinese},
        {"zh-HK", LanguageChoice::Automatic, 0x0C04, Language::Chinese},
        {"zh-SG", LanguageChoice::Automatic, 0x1004, Language::Chinese},
        {"zh-MO", LanguageChoice::Automatic, 0x1404, Language::Chinese},
        {"zh-Hans", LanguageChoice::Automatic, 0x0004, Language::Chinese},
        {"zh-Hant", LanguageChoice::Automatic, 0x7C04, Language::Chinese},
        {"en-US", LanguageChoice::Automatic, 0x0409, Language::English},
        {"en-GB", LanguageChoice::Automatic, 0x0809, Language::English},
        {"ja-JP", LanguageChoice::Automatic, 0x0411, Language::English},
        {"ko-KR", LanguageChoice::Automatic, 0x0412, Language::English},
        {"de-DE", LanguageChoice::Automatic, 0x0407, Language::English},
        {"bo-CN, Tibetan in China, is not Chinese", LanguageChoice::Automatic, 0x0451, Language::English},
        {"ug-CN, Uyghur in China, is not Chinese", LanguageChoice::Automatic, 0x0480, Language::English},
        {"neutral (0)", LanguageChoice::Automatic, 0x0000, Language::English},
        {"中文 on an English Windows", LanguageChoice::Chinese, 0x0409, Language::Chinese},
        {"English on a Chinese Windows", LanguageChoice::English, 0x0804, Language::English},
        {"中文 on a Chinese Windows", LanguageChoice::Chinese, 0x0804, Language::Chinese},
        {"English on a Japanese Windows", LanguageChoice::English, 0x0411, Language::English},
    };
    // An explicit choice wins over the user-interface number. Automatic gives Chinese only for the
    // listed Chinese numbers, and English for other languages of China and for 0.
    for (const Case& c : cases) EXPECT_EQ(LanguageFor(c.choice, c.userInterface), c.language) << c.name;
}

}  // namespace
