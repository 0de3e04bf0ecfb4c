// Every key of System.ini is in one table, read and written there: a file that holds every key,
// read into the save options and the tray's settings and written back as the program writes them,
// keeps its bytes, both sections and their order.
#include "app/SettingsTable.h"

#include <gtest/gtest.h>

#include "app/ExtendedSettings.h"
#include "config/Gb18030.h"
#include "tests/config/MemoryFiles.h"

namespace {

const std::u16string kIni = u"C:\\yx\\System.ini";

TEST(SettingsTable, EachSettingHasOneKeyInItsSection) {
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        const SettingKey& key = kSettingKeys[i];
        EXPECT_EQ(static_cast<std::size_t>(key.setting), i) << "the table is in the enum's order";
        EXPECT_TRUE(key.section == kMainSection || key.section == kExtendedSection);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(kSettingKeys[j].section == key.section && kSettingKeys[j].name == key.name) << "a key twice";
        if (key.kind == SettingKind::Choice) EXPECT_EQ(key.defaultValue, key.offValue);
    }
}

// The bytes of a file a user edited by hand: keys out of the program's order, a comment, a key
// the program does not know, numbers as users type them.
const std::u16string kFullFile =
    u"; 手改的\r\n[系统配置]\r\n检测周期(秒)=1.5\r\n保存位置=1\r\n保存地址=D:\\截图\\好運\\\r\n保存提示=1\r\n"
    u"清空预览=0\r\n别的=x\r\n[扩展设置]\r\n剪贴板内容=路径和图片\r\n提示方式=气泡\r\n截图热键=Shift+F12\r\n"
    u"最小化到托盘=1\r\n语言=English\r\n启动时开始检测=0\r\n保存文档图片=0\r\n排除程序=Excel.exe; snap.exe";

TEST(SettingsTable, EveryValueReadAndWrittenBackKeepsTheFilesBytes) {
    MemoryFiles storage;
    storage.files[kIni] = EncodeGb18030(kFullFile).bytes;
    ConfigStore store(storage);
    ASSERT_TRUE(store.Load(kIni));
    Settings settings(store);

    EXPECT_TRUE(settings.IsOn(Setting::SaveFormat));
    EXPECT_EQ(settings.Text(Setting::SaveFolder, u""), u"D:\\截图\\好運\\");
    EXPECT_TRUE(settings.IsOn(Setting::SaveNotice));
    EXPECT_FALSE(settings.IsOn(Setting::ClearPreview));
    EXPECT_DOUBLE_EQ(settings.Number(Setting::PollSeconds), 1.5);
    const ExtendedSettings extended = ReadExtendedSettings(store);
    EXPECT_EQ(extended, (ExtendedSettings{Hotkey{kModShift, 0x7B}, true, false, true, true, LanguageChoice::English, u"", false,
                                          u"Excel.exe; snap.exe"}));

    for (const SettingKey& key : kSettingKeys) {
        const std::optional<std::u16string> stored = settings.Stored(key.setting);
        ASSERT_TRUE(stored) << "every key is in the file";
        settings.Write(key.setting, *stored);
    }
    settings.WriteOn(Setting::SaveFormat, true);
    settings.WriteOn(Setting::SaveNotice, true);
    settings.WriteOn(Setting::ClearPreview, false);
    WriteCaptureHotkey(store, extended.captureHotkey);
    WriteMinimizeToTray(store, extended.minimizeToTray);
    WriteDetectOnStart(store, extended.detectOnStart);
    WriteBalloons(store, extended.balloons);
    WriteKeepPicture(store, extended.keepPicture);
    WriteExcludedPrograms(store, extended.excludedPrograms);
    WriteLanguage(store, extended.language);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(DecodeGb18030(storage.files[kIni]).text, kFullFile.substr(kFullFile.find(u"[系统配置]")))
        << "the same keys, values and order (the reader drops the comment)";
}

TEST(SettingsTable, AMissingKeyIsToldFromAnEmptyOne) {
    MemoryFiles storage;
    storage.files[kIni] = EncodeGb18030(u"[扩展设置]\r\n截图热键=\r\n[系统配置]\r\n保存地址=").bytes;
    ConfigStore store(storage);
    store.Load(kIni);
    const SettingsReader settings(store);
    EXPECT_EQ(settings.Stored(Setting::CaptureHotkey), u"");
    EXPECT_EQ(settings.Stored(Setting::MinimizeToTray), std::nullopt);
    EXPECT_EQ(settings.Text(Setting::SaveFolder, u"C:\\docs\\"), u"C:\\docs\\") << "empty means the default";
    EXPECT_EQ(settings.Number(Setting::PollSeconds), 0.0);
}

}  // namespace
