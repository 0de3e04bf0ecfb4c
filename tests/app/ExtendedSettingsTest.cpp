/*
 * Tests how the extended settings are read from and written to System.ini, kept as GB18030 bytes
 * in memory files. The tests cover the defaults when the section is absent, a new section appended
 * after the first while the first keeps its bytes, a table of stored texts with what each reads
 * as, the language's stored words, and keys in the wrong section being ignored. Load encodes a
 * text into the file and loads the store, and Saved saves and decodes it back, so each check
 * compares whole file texts.
 */
#include "app/ExtendedSettings.h"

#include <gtest/gtest.h>

#include "config/Gb18030.h"
#include "tests/config/MemoryFiles.h"

namespace {

const std::u16string kIni = u"C:\\yx\\System.ini";
// The file as the user had it, lines joined by CRLF with no final line break; saved texts are
// compared to it exactly to show it comes back unchanged.
const std::u16string kFirstSection = u"[系统配置]\r\n保存位置=1\r\n保存地址=D:\\shots\\\r\n检测周期(秒)=2";

class ExtendedSettingsTest : public testing::Test {
protected:
    // Replaces the file's bytes before loading, so each call starts the store from this text
    // alone.
    void Load(const std::u16string& text) {
        storage.files[kIni] = EncodeGb18030(text).bytes;
        store.Load(kIni);
    }
    // Saves first, then decodes what the store wrote, so the result is the file after every write
    // so far.
    std::u16string Saved() {
        store.Save();
        return DecodeGb18030(storage.files[kIni]).text;
    }
    MemoryFiles storage;
    // Declared after storage because members are built in declaration order, and the store is
    // given storage when it is built.
    ConfigStore store{storage};
};

TEST_F(ExtendedSettingsTest, AFileWithoutTheSectionReadsTheDefaultsAndIsSavedAsItWas) {
    Load(kFirstSection);
    const ExtendedSettings settings = ReadExtendedSettings(store);
    EXPECT_EQ(settings, ExtendedSettings{});
    EXPECT_EQ(settings.captureHotkey, (Hotkey{kModControl | kModAlt, 'X'}));
    EXPECT_FALSE(settings.minimizeToTray || settings.detectOnStart || settings.balloons);
    EXPECT_EQ(Saved(), kFirstSection);
}

TEST_F(ExtendedSettingsTest, ChangesGoIntoTheirOwnSectionAfterTheFirstWhichKeepsItsBytes) {
    Load(kFirstSection);
    // Written in this order, the section comes out as hotkey, start detection, style, minimize:
    // the first key written stays last and each later one goes just before it.
    WriteMinimizeToTray(store, true);
    WriteCaptureHotkey(store, Hotkey{kModShift, 0x7B});
    WriteDetectOnStart(store, true);
    WriteBalloons(store, true);
    // A new key goes before the section's last one (the store's rule); the first section is untouched.
    EXPECT_EQ(Saved(), kFirstSection + u"\r\n[扩展设置]\r\n截图热键=Shift+F12\r\n启动时开始检测=1\r\n提示方式=气泡\r\n最小化到托盘=1");
    // Reloading from the saved bytes shows that the written texts read back as the values written.
    store.Load(kIni);
    const ExtendedSettings read = ReadExtendedSettings(store);
    EXPECT_EQ(read, (ExtendedSettings{Hotkey{kModShift, 0x7B}, true, true, true}));
    WriteBalloons(store, false);
    // No hotkey is stored as an empty value and reads back as none, not as the default.
    WriteCaptureHotkey(store, std::nullopt);
    EXPECT_EQ(ReadExtendedSettings(store), (ExtendedSettings{std::nullopt, true, true, false}));
    // Saving a second time with no writes in between gives the same text.
    EXPECT_NE(Saved().find(u"截图热键=\r\n"), std::u16string::npos);
    EXPECT_NE(Saved().find(u"提示方式=对话框"), std::u16string::npos);
}

// One table row: the test's name, the lines under the extended section header, and the settings
// they must read as.
struct StoredCase {
    const char* name;
    std::u16string section;
    ExtendedSettings expected;
};

class ExtendedSettingsTableTest : public ExtendedSettingsTest, public testing::WithParamInterface<StoredCase> {};

// Each row's text goes under a new extended section after the first one.
TEST_P(ExtendedSettingsTableTest, ReadsTheSection) {
    const StoredCase& c = GetParam();
    Load(kFirstSection + u"\r\n[扩展设置]\r\n" + c.section);
    EXPECT_EQ(ReadExtendedSettings(store), c.expected);
    // Reading writes nothing back: a text that names no key stays as the user wrote it.
    EXPECT_EQ(Saved(), kFirstSection + u"\r\n[扩展设置]\r\n" + c.section);
}

// A short name so the table rows fit.
const Hotkey kDefault = kDefaultCaptureHotkey;

// The reason kept for the log; empty where the key is taken.
std::u16string Refusal(const Hotkey& hotkey) { return CaptureKeyRefusal(hotkey).value_or(u""); }

// The rows show these rules. An empty or blank hotkey means none. A text that names no key, or a
// refused key, keeps the default and records a reason in the last field. Flags read as numbers, so
// 0.5 is on and -1 is off. An unknown prompt style means boxes, and an unknown content value means
// the path alone. The language is trimmed and matched without case, but only whole words, so
// anything else is Automatic.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtendedSettingsTableTest,
    testing::Values(
        StoredCase{"OtherKey", u"截图热键=Ctrl+Shift+S", {Hotkey{kModControl | kModShift, 'S'}, false, false, false}},
        StoredCase{"EmptyKeyIsNone", u"截图热键=", {std::nullopt, false, false, false}},
        StoredCase{"BlankKeyIsNone", u"截图热键= ", {std::nullopt, false, false, false}},
        StoredCase{"UnknownKeyIsIgnored", u"截图热键=Ctrl+Alt+Banana",
                   {kDefault, false, false, false, false, LanguageChoice::Automatic, u"截图热键=Ctrl+Alt+Banana 不是按键"}},
        // A key that types, without Ctrl, Alt or Win, would be taken from every program.
        StoredCase{"LetterAloneIsRefused", u"截图热键=X",
                   {kDefault, false, false, false, false, LanguageChoice::Automatic, Refusal({0, 'X'})}},
        StoredCase{"SpaceAloneIsRefused", u"截图热键=Space",
                   {kDefault, false, false, false, false, LanguageChoice::Automatic, Refusal({0, 0x20})}},
        StoredCase{"ShiftLetterIsRefused", u"截图热键=Shift+A",
                   {kDefault, false, false, false, false, LanguageChoice::Automatic, Refusal({kModShift, 'A'})}},
        StoredCase{"FunctionKeyAlone", u"截图热键=F9", {Hotkey{0, 0x78}, false, false, false}},
        StoredCase{"PrintScreenAlone", u"截图热键=PrintScreen", {Hotkey{0, 0x2C}, false, false, false}},
        StoredCase{"WinLetter", u"截图热键=Win+S", {Hotkey{kModWin, 'S'}, false, false, false}},
        StoredCase{"Flags", u"最小化到托盘=1\r\n启动时开始检测=1\r\n提示方式=气泡", {kDefault, true, true, true}},
        StoredCase{"FlagsOff", u"最小化到托盘=0\r\n启动时开始检测=\r\n提示方式=对话框", {kDefault, false, false, false}},
        StoredCase{"FlagsAsNumbers", u"最小化到托盘=0.5\r\n启动时开始检测=-1", {kDefault, true, false, false}},
        StoredCase{"UnknownStyleIsBoxes", u"提示方式=balloon", {kDefault, false, false, false}},
        StoredCase{"PathAndPicture", u"剪贴板内容=路径和图片", {kDefault, false, false, false, true}},
        StoredCase{"PathAlone", u"剪贴板内容=路径", {kDefault, false, false, false, false}},
        StoredCase{"UnknownContentIsThePath", u"剪贴板内容=图片", {kDefault, false, false, false, false}},
        StoredCase{"LanguageAutomatic", u"语言=自动", {kDefault, false, false, false, false, LanguageChoice::Automatic}},
        StoredCase{"LanguageChinese", u"语言=中文", {kDefault, false, false, false, false, LanguageChoice::Chinese}},
        StoredCase{"LanguageEnglish", u"语言=English", {kDefault, false, false, false, false, LanguageChoice::English}},
        StoredCase{"LanguageEnglishByHand", u"语言= english ", {kDefault, false, false, false, false, LanguageChoice::English}},
        StoredCase{"LanguageEmptyIsAutomatic", u"语言=", {kDefault, false, false, false, false, LanguageChoice::Automatic}},
        StoredCase{"LanguageUnknownIsAutomatic", u"语言=Deutsch", {kDefault, false, false, false, false, LanguageChoice::Automatic}},
        StoredCase{"LanguageNotQuiteEnglish", u"语言=Englishman", {kDefault, false, false, false, false, LanguageChoice::Automatic}}),
    [](const testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

// Each write replaces the language line instead of adding one, so the section holds one line after
// all three.
TEST_F(ExtendedSettingsTest, TheLanguageIsWrittenInTheFilesOwnWords) {
    Load(kFirstSection);
    for (const auto& [choice, line] : {std::pair{LanguageChoice::English, u"语言=English"}, std::pair{LanguageChoice::Chinese, u"语言=中文"},
                                       std::pair{LanguageChoice::Automatic, u"语言=自动"}}) {
        WriteLanguage(store, choice);
        EXPECT_EQ(Saved(), kFirstSection + u"\r\n[扩展设置]\r\n" + line);
        store.Load(kIni);
        EXPECT_EQ(ReadExtendedSettings(store).language, choice);
    }
}

// The same keys under the first section are not read, so every value stays at its default.
TEST_F(ExtendedSettingsTest, KeysUnderAnotherSectionDoNotCount) {
    Load(u"[系统配置]\r\n最小化到托盘=1\r\n截图热键=");
    EXPECT_EQ(ReadExtendedSettings(store), ExtendedSettings{});
}

}  // namespace
