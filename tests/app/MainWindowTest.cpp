/*
 * Drives the event handlers of MainWindow and TrayHandlers against fakes, and checks what the user
 * would see and what lands in System.ini. The settings file lives in a MemoryFiles store as GBK
 * bytes under C:\yx. ConfigStore reads it, OnCreated loads it into the view and SaveOptions, and
 * OnAboutToBeDestroyed writes it back. fakes::World supplies the save machine, clipboard, files
 * and clock, plus a shared log into which the view, the region capture and the prompts write in
 * order, so tests compare event sequences and the boxes shown. The tray tests add fakes for the
 * icon, hotkey registration, the Run value and the tray window, and wire a second SaveMachine
 * whose notices go through NoticePrompts.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include "text/Language.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "app/MainLayout.h"
#include "config/Gb18030.h"
#include "text/ProgramText.h"
#include "tests/config/MemoryFiles.h"
#include "tests/save/SaveFakes.h"

namespace {

// System.ini's bytes for a text (config/Gb18030.h, tested on its own tables).
std::string Gbk(std::u16string_view text) { return EncodeGb18030(text).bytes; }
// Decodes bytes read back from the store, so tests compare text rather than the file's raw bytes.
std::u16string FromGbk(std::string_view bytes) { return DecodeGb18030(bytes).text; }

// The window is given the folder C:\yx, and the first-start test expects the settings path to be
// this file in it.
const std::u16string kIniPath = u"C:\\yx\\System.ini";

class FakeShell : public Shell {
public:
    // Returned as the documents folder; a test sets it empty to see the fallback.
    std::u16string documents = u"C:\\Users\\me\\Documents\\";
    // Each folder the window asked the shell to open, in order.
    std::vector<std::u16string> opened;
    std::u16string DocumentsFolder() override { return documents; }
    void OpenFolder(const std::u16string& folder) override { opened.push_back(folder); }
    std::uint16_t uiLanguage = 0x0804;  // zh-CN
    std::uint16_t UserInterfaceLanguage() override { return uiLanguage; }
};

// Logs into the same log as the view, so the wait and the overlay can be ordered against hide and
// show; Run reports taken as the capture's result.
class FakeRegionCapture : public RegionCapture {
public:
    explicit FakeRegionCapture(fakes::Log& log) : log_(log) {}
    bool taken = false;
    void WaitBeforeSnapshot(int ms) override { log_.push_back(u"wait " + TextFromAscii(std::to_string(ms))); }
    std::function<void()> during;  // runs while the overlay is open
    bool Run() override {
        log_.push_back(u"overlay");
        if (during) during();
        return taken;
    }

private:
    fakes::Log& log_;
};

// The main window's handlers over the save machine's fakes (tests/save/SaveFakes.h), which log
// what the user sees, with System.ini in memory.
class MainWindowTest : public testing::Test {
protected:
    // The save machine starts captures through this callback, so any capture it runs goes through
    // the window's RunCapture.
    MainWindowTest() { world.machine.SetCapture([this] { return window.RunCapture(); }); }
    // A test that made the program speak English leaves it Chinese, as the next test expects.
    ~MainWindowTest() override { UseLanguage(Language::Chinese); }

    // Starts the window on the given System.ini (none when empty).
    void Create(const std::u16string& ini = u"") {
        // With no text no file is stored, which is how the tests model a first start.
        if (!ini.empty()) storage.files[kIniPath] = Gbk(ini);
        window.OnCreated();
    }
    // What the edit box's change tells the handlers.
    void TypeFolder(const std::u16string& text) {
        // The fake view holds the box's text, and the handler reads it from there.
        view.texts[Control::FolderBox] = text;
        window.OnFolderEdited();
    }
    std::u16string SavedIni() {
        // The file is written only here, on destruction; values stored before that stay in the
        // ConfigStore.
        window.OnAboutToBeDestroyed();
        return FromGbk(storage.files[kIniPath]);
    }
    // Reads one value from the in-memory ConfigStore under the 系统配置 section, so it shows what was
    // stored before the file is written.
    std::u16string Stored(std::u16string_view key) { return FromGbk(settings.ReadValue(Gbk(u"系统配置"), Gbk(key))); }
    // The boxes shown so far, as the fakes log them ("notice text | title").
    std::vector<std::u16string> Boxes() const {
        std::vector<std::u16string> boxes;
        for (const std::u16string& e : world.log)
            for (const char16_t* kind : {u"notice ", u"error ", u"ask ", u"ownerless "})
                if (e.rfind(kind, 0) == 0) boxes.push_back(e);
        return boxes;
    }

    fakes::World world;
    fakes::Log& events = world.log;
    fakes::MainWindow& view = world.window;
    SaveOptions& options = world.options;
    MemoryFiles storage;
    // Built after storage, which it reads and writes.
    ConfigStore settings{storage};
    FakeShell shell;
    FakeRegionCapture regionCapture{world.log};
    // Declared last because members are built in declaration order and the window is constructed
    // from settings, the view, the shell, the machine, the options and the region capture.
    MainWindow window{{settings, view, shell, world.machine, options, regionCapture}, u"C:\\yx"};
};

TEST_F(MainWindowTest, FirstStartWithoutSettingsFile) {
    Create();
    EXPECT_EQ(view.caption, u"映匣 V 1.0");
    EXPECT_EQ(options, (SaveOptions{ImageFormat::Jpeg, u"C:\\Users\\me\\Documents\\"}));
    EXPECT_TRUE(view.checks[Control::JpgOption]);
    EXPECT_FALSE(view.checks[Control::PngOption]);
    EXPECT_FALSE(view.checks[Control::SaveNoticeCheck]);
    EXPECT_FALSE(view.checks[Control::ClearPreviewCheck]);
    EXPECT_EQ(view.texts[Control::FolderBox], u"C:\\Users\\me\\Documents\\");
    EXPECT_EQ(world.machine.PollPeriod(), 2000);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(settings.filePath(), kIniPath);
    // A first start writes only the folder and the 2-second period; the untouched choices get no
    // keys.
    EXPECT_EQ(SavedIni(), u"[系统配置]\r\n保存地址=C:\\Users\\me\\Documents\\\r\n检测周期(秒)=2");
}

TEST_F(MainWindowTest, ClicksAreStoredAndWrittenOnClose) {
    Create();
    // The fake view's check changes first, as a click would, before the handler reads it.
    view.SetChecked(Control::PngOption, true);
    window.OnPngClicked();
    view.checks[Control::SaveNoticeCheck] = true;
    window.OnSaveNoticeClicked();
    view.checks[Control::ClearPreviewCheck] = true;
    window.OnClearPreviewClicked();
    // Checking and then clearing the box leaves clearPreview false, but 清空预览=0 is still written.
    view.checks[Control::ClearPreviewCheck] = false;
    window.OnClearPreviewClicked();
    EXPECT_EQ(storage.writes, 0) << "clicks stay in memory until the window closes";
    EXPECT_EQ(options, (SaveOptions{ImageFormat::Png, u"C:\\Users\\me\\Documents\\", true, false}));
    TypeFolder(u"D:\\shots");
    EXPECT_EQ(SavedIni(),
              u"[系统配置]\r\n保存位置=1\r\n保存提示=1\r\n清空预览=0\r\n保存地址=D:\\shots\r\n检测周期(秒)=2");
    // A click after the write still updates the ConfigStore, which Stored reads.
    window.OnJpgClicked();
    EXPECT_EQ(Stored(u"保存位置"), u"0");
}

// One stored poll period: the text in System.ini, the period it should give in milliseconds,
// whether the long-period notice shows, and whether the value is rewritten as 2.
struct PeriodCase {
    const char* name;
    std::u16string stored;
    std::int32_t periodMs;
    bool notice;
    bool writesTwo;
};

class MainWindowPeriodTest : public MainWindowTest, public testing::WithParamInterface<PeriodCase> {};

TEST_P(MainWindowPeriodTest, PollPeriodFromSettings) {
    const PeriodCase& c = GetParam();
    Create(u"[系统配置]\r\n检测周期(秒)=" + c.stored);
    EXPECT_EQ(world.machine.PollPeriod(), c.periodMs);
    EXPECT_EQ(Boxes(), c.notice ? std::vector<std::u16string>{u"notice 检测周期大于10秒 | 系统提示!!"} : std::vector<std::u16string>{});
    // A value that falls back to the default is stored back as 2; any other stays as written, even
    // -3.
    EXPECT_EQ(Stored(u"检测周期(秒)"), c.writesTwo ? u"2" : c.stored);
}

// Seconds times 1000 in 32 bits: 9.9999 gives 9999 with no notice, while 10 gives 10000 with one;
// 0.0004 gives 0.4 ms, which is zero and falls back to 2000; 4294967.296 gives 2^32, which wraps
// to zero and falls back too; -3 is kept as -3000 without a notice.
INSTANTIATE_TEST_SUITE_P(
    Settings, MainWindowPeriodTest,
    testing::Values(PeriodCase{"Half", u"0.5", 500, false, false}, PeriodCase{"AlmostTen", u"9.9999", 9999, false, false},
                    PeriodCase{"Ten", u"10", 10000, true, false}, PeriodCase{"Tiny", u"0.0004", 2000, false, true},
                    PeriodCase{"Text", u"abc", 2000, false, true}, PeriodCase{"Negative", u"-3", -3000, false, false},
                    PeriodCase{"WrapsToZero", u"4294967.296", 2000, false, true}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return info.param.name; });

// The view and options expected from one System.ini; notice covers both check boxes, since every
// case sets them alike.
struct ChoiceCase {
    const char* name;
    std::u16string ini;
    bool png;
    bool notice;
};

class MainWindowChoiceTest : public MainWindowTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(MainWindowChoiceTest, FormatAndCheckBoxesFromSettings) {
    Create(GetParam().ini);
    EXPECT_EQ(view.checks[Control::PngOption], GetParam().png);
    EXPECT_EQ(view.checks[Control::JpgOption], !GetParam().png);
    EXPECT_EQ(view.checks[Control::SaveNoticeCheck], GetParam().notice);
    EXPECT_EQ(view.checks[Control::ClearPreviewCheck], GetParam().notice);
    EXPECT_EQ(options.format, GetParam().png ? ImageFormat::Png : ImageFormat::Jpeg);
    EXPECT_EQ(options.saveNotice, GetParam().notice);
    EXPECT_EQ(options.clearPreview, GetParam().notice);
}

// Text values read as 0; 2 selects png like 1, and so does -1; 0.5 checks both boxes while -1 and
// 0.0000001 leave them clear, and 0.0000001 also leaves jpg.
INSTANTIATE_TEST_SUITE_P(
    Settings, MainWindowChoiceTest,
    testing::Values(ChoiceCase{"Zero", u"[系统配置]\r\n保存位置=0\r\n保存提示=0\r\n清空预览=0", false, false},
                    ChoiceCase{"Missing", u"[系统配置]\r\nx=1", false, false},
                    ChoiceCase{"Text", u"[系统配置]\r\n保存位置=png\r\n保存提示=yes\r\n清空预览=yes", false, false},
                    ChoiceCase{"One", u"[系统配置]\r\n保存位置=1\r\n保存提示=1\r\n清空预览=1", true, true},
                    ChoiceCase{"Two", u"[系统配置]\r\n保存位置=2\r\n保存提示=0.5\r\n清空预览=0.5", true, true},
                    ChoiceCase{"MinusOne", u"[系统配置]\r\n保存位置=-1\r\n保存提示=-1\r\n清空预览=-1", true, false},
                    ChoiceCase{"AlmostZero", u"[系统配置]\r\n保存位置=0.0000001\r\n保存提示=0.0000001\r\n清空预览=0.0000001", false, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST_F(MainWindowTest, StoredFolderGetsOneTrailingBackslashInTheEditBoxOnly) {
    Create(u"[系统配置]\r\n保存地址=D:\\shots\r\n检测周期(秒)=2");
    // The edit box gets one backslash appended, while the ConfigStore keeps the value as read
    // until the close writes the box's text back.
    EXPECT_EQ(view.texts[Control::FolderBox], u"D:\\shots\\");
    EXPECT_EQ(Stored(u"保存地址"), u"D:\\shots");
    EXPECT_EQ(SavedIni(), u"[系统配置]\r\n保存地址=D:\\shots\\\r\n检测周期(秒)=2");
}

TEST_F(MainWindowTest, FolderEndingInTrailByte5CStillGetsItsBackslash) {
    // 運 is 0xDF 0x5C in the file: its second byte is the backslash's, but it is one character.
    storage.files[kIniPath] = "[\xCF\xB5\xCD\xB3\xC5\xE4\xD6\xC3]\r\n\xB1\xA3\xB4\xE6\xB5\xD8\xD6\xB7=D:\\\xBA\xC3\xDF\x5C";
    // Loaded straight from raw bytes, as a hand-made file would be.
    window.OnCreated();
    // The backslash is added because the decoded text's last character is not a backslash,
    // although the file's last byte has the backslash's value.
    EXPECT_EQ(view.texts[Control::FolderBox], u"D:\\好運\\");
}

TEST_F(MainWindowTest, SettingsFileIsGbkBytesWhateverTheSystem) {
    Create();
    TypeFolder(u"D:\\截图\\");
    window.OnAboutToBeDestroyed();
    // [系统配置] 保存地址=D:\截图\ 检测周期(秒)=2, byte by byte.
    EXPECT_EQ(storage.files[kIniPath],
              "[\xCF\xB5\xCD\xB3\xC5\xE4\xD6\xC3]\r\n\xB1\xA3\xB4\xE6\xB5\xD8\xD6\xB7=D:\\\xBD\xD8\xCD\xBC\\\r\n"
              "\xBC\xEC\xB2\xE2\xD6\xDC\xC6\xDA(\xC3\xEB)=2");
}

// A settings file that cannot be written is said in a box of its own: the main window is going.
TEST_F(MainWindowTest, AFailedSettingsWriteShowsItsBoxWithTheSystemsReason) {
    struct Case {
        const char* name;
        FileError failure;
        std::u16string box;
    };
    // Without a reason from the system the box ends after the colon and space; with one, the
    // reason follows on its own line. A code alone, such as 5 with no words, shows the same as no
    // cause.
    const Case cases[] = {
        {"no cause", {}, u"ownerless 写到配置文件出时错:  | 信息："},
        {"a code without words", {5, u""}, u"ownerless 写到配置文件出时错:  | 信息："},
        {"access denied", {5, u"拒绝访问。"}, u"ownerless 写到配置文件出时错: \n拒绝访问。 | 信息："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass, then the log is cleared so that Boxes() sees only this pass's box; the
        // same window is created again each time.
        storage.unwritable = {kIniPath};
        storage.failure = c.failure;
        world.log.clear();
        Create();
        window.OnAboutToBeDestroyed();
        EXPECT_EQ(Boxes(), std::vector<std::u16string>{c.box});
    }
}

TEST_F(MainWindowTest, FolderGbkCannotHoldSurvivesARestart) {
    Create();
    // These characters are written as four-byte codes, which the check below looks for right after
    // the drive.
    TypeFolder(u"D:\\스크린샷\\😀\\");
    window.OnAboutToBeDestroyed();
    EXPECT_NE(storage.files[kIniPath].find("D:\\\x83\x32\x9D\x31"), std::string::npos) << "four-byte codes";

    // A fresh view and options over the same ConfigStore, as after a restart; the folder text must
    // come back unchanged.
    fakes::MainWindow restarted{world.log};
    SaveOptions restartedOptions;
    MainWindow again{{settings, restarted, shell, world.machine, restartedOptions, regionCapture}, u"C:\\yx"};
    again.OnCreated();
    EXPECT_EQ(restarted.texts[Control::FolderBox], u"D:\\스크린샷\\😀\\");
}

TEST_F(MainWindowTest, HandEditedBytesThatDoNotDecodeAreSavedAsTheyWere) {
    // 0xFF, a lead byte at the end of a name and a cut four-byte code: none is a character.
    const std::string folder = "D:\\a\xFF\\b\x81\\c\x81\x30\x81";
    storage.files[kIniPath] = "[\xCF\xB5\xCD\xB3\xC5\xE4\xD6\xC3]\r\n\xB1\xA3\xB4\xE6\xB5\xD8\xD6\xB7=" + folder;
    window.OnCreated();
    const std::u16string shown = view.texts[Control::FolderBox];
    EXPECT_EQ(shown.substr(0, 4), u"D:\\a");
    EXPECT_EQ(shown.back(), u'\\') << "the appended backslash";
    window.OnAboutToBeDestroyed();
    // The bytes that did not decode go back out unchanged, followed by the appended backslash's
    // byte.
    EXPECT_EQ(settings.ReadValue(Gbk(u"系统配置"), Gbk(u"保存地址")), folder + "\\");
}

TEST_F(MainWindowTest, NoDocumentsFolderGivesABackslash) {
    // With an empty documents folder the box still gets its trailing backslash, and shows only
    // that.
    shell.documents = u"";
    Create();
    EXPECT_EQ(view.texts[Control::FolderBox], u"\\");
}

TEST_F(MainWindowTest, DoubleClickOpensTheFolderAsTyped) {
    Create();
    // Typed without a trailing backslash and opened without one: the double-click uses the box's
    // text as it stands.
    TypeFolder(u"E:\\pics");
    window.OnFolderDoubleClicked();
    EXPECT_EQ(shell.opened, std::vector<std::u16string>{u"E:\\pics"});
}

// One case of choosing the language from the system's UI language and the optional 语言 value under
// 扩展设置.
struct LanguageCase {
    const char* name;
    std::uint16_t userInterface;  // GetUserDefaultUILanguage
    std::u16string ini;
    Language language;
};

class MainWindowLanguageTest : public MainWindowTest, public testing::WithParamInterface<LanguageCase> {};

// The language is known before the window's first text of its own: the long poll's notice.
TEST_P(MainWindowLanguageTest, TheWindowSpeaksTheChosenLanguageFromItsCreation) {
    const LanguageCase& c = GetParam();
    shell.uiLanguage = c.userInterface;
    // A poll period of 10 seconds makes OnCreated show the long-period notice, whose language
    // tells which language was in force at creation.
    Create(u"[系统配置]\r\n检测周期(秒)=10\r\n" + c.ini);
    EXPECT_EQ(CurrentLanguage(), c.language);
    const bool english = c.language == Language::English;
    const std::map<Control, std::u16string> expected =
        english ? std::map<Control, std::u16string>{{Control::CaptureButton, u"Capture"}, {Control::ClearPreviewCheck, u"Clear preview"},
                                                    {Control::SaveNoticeCheck, u"Notify on save"}, {Control::FolderLabel, u"Save folder:"},
                                                    {Control::JpgOption, u"jpg"}, {Control::PngOption, u"png"},
                                                    {Control::DetectionButton, u"Detect"}}
                : std::map<Control, std::u16string>{};  // Chinese: the design's texts stay, nothing is set again
    for (const auto& [control, text] : expected) EXPECT_EQ(view.texts[control], text) << c.name;
    if (!english) {
        // In Chinese the capture button's text is never set, so the fake view has no entry for it.
        EXPECT_EQ(view.texts.count(Control::CaptureButton), 0u) << c.name;
    }
    EXPECT_EQ(view.caption, u"映匣 V 1.0") << "the same caption in both";
    // The notice's title changes with the language as well as its text.
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{english ? u"notice The poll period is longer than 10 seconds | 映匣"
                                                           : u"notice 检测周期大于10秒 | 系统提示!!"});
}

// Chinese for the Chinese and Taiwan cases and English for the others; a 语言 value of 中文 or English
// overrides the system, 自动 follows it, and the key outside 扩展设置 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, MainWindowLanguageTest,
    testing::Values(LanguageCase{"ChineseWindows", 0x0804, u"", Language::Chinese},
                    LanguageCase{"TaiwanWindows", 0x0404, u"", Language::Chinese},
                    LanguageCase{"EnglishWindows", 0x0409, u"", Language::English},
                    LanguageCase{"JapaneseWindows", 0x0411, u"", Language::English},
                    LanguageCase{"AutomaticWritten", 0x0409, u"[扩展设置]\r\n语言=自动", Language::English},
                    LanguageCase{"ChineseChosenOnEnglishWindows", 0x0409, u"[扩展设置]\r\n语言=中文", Language::Chinese},
                    LanguageCase{"EnglishChosenOnChineseWindows", 0x0804, u"[扩展设置]\r\n语言=English", Language::English},
                    LanguageCase{"UnderAnotherSectionItDoesNotCount", 0x0804, u"语言=English", Language::Chinese}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// The clipboard holds a picture throughout: only a region taken starts a save.
TEST_F(MainWindowTest, CaptureButtonHidesWaitsRunsShowsAndSavesOnlyWhenTaken) {
    Create();
    events.clear();
    window.OnCaptureClicked();
    world.Settle();
    // With no region taken, the window hides, waits 500 ms, runs the overlay and shows again, and
    // nothing touches the clipboard.
    EXPECT_EQ(events, (fakes::Log{u"hide", u"wait 500", u"overlay", u"show"}));
    events.clear();
    regionCapture.taken = true;
    window.OnCaptureClicked();
    world.Settle();
    // A taken region goes on to the clipboard after the window is shown; the later events belong
    // to the save and are not checked.
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(fakes::Log(events.begin(), events.begin() + 5),
              (fakes::Log{u"hide", u"wait 500", u"overlay", u"show", u"clipboard opened"}));
}

}  // namespace

namespace {

// The capture key and the tray's menu start the capture with the window hidden in the tray: it
// stays hidden afterwards, and a second start while the overlay is open does nothing.
TEST_F(MainWindowTest, CaptureFromTheTrayLeavesAHiddenWindowHidden) {
    Create();
    // A hidden window is neither hidden again nor shown afterwards, so the log has no hide or
    // show.
    view.visible = false;
    regionCapture.taken = true;
    int overlays = 0;
    // Runs inside the overlay: the machine is held then, and a second click must not open another
    // overlay.
    regionCapture.during = [&] {
        ++overlays;
        EXPECT_TRUE(world.machine.Held());
        window.OnCaptureClicked();
    };
    events.clear();
    window.OnCaptureClicked();
    world.Settle();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(fakes::Log(events.begin(), events.begin() + 3), (fakes::Log{u"wait 500", u"overlay", u"clipboard opened"}));
    EXPECT_FALSE(view.visible);
    EXPECT_EQ(overlays, 1);
    // The hold ends once the capture has finished.
    EXPECT_FALSE(world.machine.Held());
}

}  // namespace

// The tray's handlers over the same main window: the icon, the key, the Run value and the
// dialog are fakes that record what the handlers asked of them.
#include "app/TrayHandlers.h"

namespace {

// When ready is false, Show records nothing and reports failure, which makes the handlers ask for
// a retry.
class FakeTrayIcon : public TrayIcon {
public:
    bool ready = true;
    std::vector<std::u16string> shown;     // tooltips, with "*" before them while detecting
    std::vector<std::u16string> balloons;  // "title|text"
    bool Show(bool detecting, const std::u16string& tooltip) override {
        if (ready) shown.push_back((detecting ? u"*" : u"") + tooltip);
        return ready;
    }
    void Balloon(const std::u16string& title, const std::u16string& text) override { balloons.push_back(title + u"|" + text); }
    // Removal is recorded in the same list as the tooltips.
    void Remove() override { shown.push_back(u"removed"); }
};

class FakeHotkeys : public HotkeyRegistration {
public:
    bool taken = false;
    std::u16string refused;  // the system's reason, for a key it does not take
    int registrations = 0;
    std::optional<Hotkey> registered;
    HotkeyRegistered Register(const Hotkey& hotkey) override {
        ++registrations;
        // A registration succeeds only when the key is neither taken nor refused; registered then
        // holds it, and otherwise it is cleared.
        const bool done = !taken && refused.empty();
        registered = done ? std::optional<Hotkey>(hotkey) : std::nullopt;
        return {done, taken, refused};
    }
    void Unregister() override { registered.reset(); }
};

class FakeAutostart : public Autostart {
public:
    // nullopt means no Run value is present.
    std::optional<std::u16string> value;
    std::optional<std::u16string> RunValue() override { return value; }
    void SetRunValue(const std::u16string& v) override { value = v; }
    void RemoveRunValue() override { value.reset(); }
};

// Answers the menu with choice, keeps the items last shown for Item() and returns dialogChoice
// from the dialog; every other request is logged to events.
class FakeTrayWindow : public TrayWindow {
public:
    TrayCommand choice = TrayCommand::None;
    std::vector<TrayMenuItem> menu;  // as last shown
    std::optional<KeyDialogChoice> dialogChoice;
    std::vector<std::u16string> events;
    TrayCommand ChooseFromMenu(const std::vector<TrayMenuItem>& items) override {
        menu = items;
        return choice;
    }
    // Runs inside RunKeyDialog, so a test can act while the dialog is open.
    std::function<void()> whileDialogIsOpen;
    std::optional<KeyDialogChoice> RunKeyDialog(const KeyDialogChoice&) override {
        if (whileDialogIsOpen) whileDialogIsOpen();
        return dialogChoice;
    }
    void ShowInFront() override { events.push_back(u"front"); }
    void HideToTray() override { events.push_back(u"hide"); }
    void RetryIconLater() override { events.push_back(u"retry"); }
    void RetryHotkeyLater() override { events.push_back(u"key retry"); }
    void Close() override { events.push_back(u"close"); }
    void OpenFile(const std::u16string& path) override { events.push_back(u"open " + path); }
    void LayOutAgain() override { events.push_back(u"layout"); }
};

// The program's path, which the Run value must quote.
const std::u16string kExe = u"C:\\yx\\yingxia.exe";

class TrayHandlersTest : public MainWindowTest {
protected:
    // As the program wires it, the status reaches the tray.
    TrayHandlersTest() {
        // Points the world's timerMachine at this fixture's machine, whose notices go through the
        // tray's prompts.
        world.timerMachine = &machine;
        machine.SetCapture([this] { return main.RunCapture(); });
        // Closing through the machine closes the tray window, logged as close.
        machine.SetClose([this] { trayWindow.Close(); });
        // Each status change reaches the tray, which the status-change test counts on the icon.
        world.status.Listen([this](const ProgramStatus& now) { tray.OnStatusChanged(now); });
    }

    // Starts the window wired as the program wires it: notices through the tray's prompts.
    void Start(const std::u16string& ini = u"") {
        if (!ini.empty()) storage.files[kIniPath] = Gbk(ini);
        // The main window loads System.ini first and the tray's OnCreated follows; the clear
        // leaves only what later handlers log.
        main.OnCreated();
        tray.OnCreated();
        events.clear();
    }
    const TrayMenuItem& Item(TrayCommand command) {
        for (const TrayMenuItem& item : trayWindow.menu)
            if (item.command == command) return item;
        // Only items of the last shown menu can be found, so a test calls Choose before Item.
        throw std::logic_error("no such item");
    }
    void Choose(TrayCommand command) {
        // Setting choice and then requesting the menu picks that item; None only shows and records
        // the menu.
        trayWindow.choice = command;
        tray.OnMenuRequested();
        world.Settle();
    }

    FakeTrayIcon icon;
    FakeHotkeys hotkeys;
    FakeAutostart autostart;
    FakeTrayWindow trayWindow;
    // Notices go to the world's prompts or, when chosen, to the icon's balloons.
    NoticePrompts notices{world.prompts, icon};
    SaveOptions trayOptions;
    // Declared before main and tray, which are built from it; it shares trayOptions with both.
    SaveMachine machine{{world.clipboard, world.files, world.encoder, world.work, notices, view, view, world.clock,
                         world.status, world.programLog},
                        trayOptions,
                        {u"C:\\yx", u""}};
    MainWindow main{{settings, view, shell, machine, trayOptions, regionCapture}, u"C:\\yx"};
    TrayHandlers tray{{settings, icon, hotkeys, autostart, trayWindow, view, machine, notices, trayOptions, world.status,
                       shell, world.files},
                      {u"C:\\yx", u""},
                      kExe};
};

TEST_F(TrayHandlersTest, IconAndKeyAtStartATakenKeyIsSaidOnceAndTriedAgainAtTheMenu) {
    hotkeys.taken = true;
    Start();
    EXPECT_EQ(icon.shown, (std::vector<std::u16string>{u"映匣 · 未检测"}));
    // Said through the icon as a balloon naming the key.
    EXPECT_EQ(icon.balloons, (std::vector<std::u16string>{u"映匣|截图热键 Ctrl+Alt+X 已被其他程序占用"}));
    EXPECT_TRUE(Boxes().empty()) << "never a box at start-up";
    // Opening the menu registers again, which is the second registration.
    Choose(TrayCommand::None);
    EXPECT_EQ(hotkeys.registrations, 2);
    EXPECT_EQ(Item(TrayCommand::HotkeySettings).text, u"截图热键: Ctrl+Alt+X (被占用) (&H)…");
    EXPECT_EQ(icon.balloons.size(), 1u) << "said once";
    hotkeys.taken = false;
    Choose(TrayCommand::None);
    // Once freed, the next menu request registers the default key and the item drops its note.
    EXPECT_EQ(hotkeys.registered, kDefaultCaptureHotkey);
    EXPECT_EQ(Item(TrayCommand::HotkeySettings).text, u"截图热键: Ctrl+Alt+X (&H)…");
}

TEST_F(TrayHandlersTest, ATakenKeyIsTriedAgainEachMinuteUntilItWorksAndThenSaysNothing) {
    // Counts how many retries the handlers asked the tray window for.
    const auto retries = [&] { return std::count(trayWindow.events.begin(), trayWindow.events.end(), u"key retry"); };
    hotkeys.taken = true;
    Start();
    // The failed registration at start schedules the first retry.
    EXPECT_EQ(retries(), 1);
    tray.OnHotkeyRetry();  // a minute later, still held
    EXPECT_EQ(hotkeys.registrations, 2);
    EXPECT_EQ(retries(), 2) << "and again the minute after";
    hotkeys.taken = false;  // its holder gave it back
    tray.OnHotkeyRetry();
    EXPECT_EQ(hotkeys.registered, kDefaultCaptureHotkey);
    EXPECT_EQ(retries(), 2) << "no more tries once the key is ours";
    EXPECT_EQ(icon.balloons.size(), 1u) << "the conflict's balloon is followed by none";
    tray.OnHotkeyRetry();
    Choose(TrayCommand::None);
    // Three registrations: the start, the first retry and the successful one; neither a later
    // retry nor the menu registers again.
    EXPECT_EQ(hotkeys.registrations, 3) << "a key that is ours is not registered again";
}

TEST_F(TrayHandlersTest, AKeyThatTypesIsRefusedFromSystemIniAndFromTheDialog) {
    Start(u"[系统配置]\r\n检测周期(秒)=2\r\n[扩展设置]\r\n截图热键=X");
    // X with no modifier is refused as CaptureKeyRefusal({0, 'X'}), and the default is registered
    // instead.
    EXPECT_EQ(hotkeys.registered, kDefaultCaptureHotkey) << "the default stands in";
    EXPECT_EQ(tray.settings().hotkeyRefusal, CaptureKeyRefusal({0, 'X'})) << "kept for the log";
    // Shift+Q from the dialog is refused as well, and the written value is left alone.
    trayWindow.dialogChoice = KeyDialogChoice{Hotkey{kModShift, 'Q'}, false, false};
    Choose(TrayCommand::HotkeySettings);
    EXPECT_EQ(hotkeys.registered, kDefaultCaptureHotkey);
    EXPECT_EQ(FromGbk(settings.ReadValue(Gbk(u"扩展设置"), Gbk(u"截图热键"))), u"X") << "kept as written";
    // A key without a name could not be written: refused too, System.ini untouched.
    trayWindow.dialogChoice = KeyDialogChoice{Hotkey{kModControl, 0xBA}, false, false};
    Choose(TrayCommand::HotkeySettings);
    EXPECT_EQ(hotkeys.registered, kDefaultCaptureHotkey);
    EXPECT_EQ(FromGbk(settings.ReadValue(Gbk(u"扩展设置"), Gbk(u"截图热键"))), u"X") << "kept as written";
}

TEST_F(TrayHandlersTest, TheShellNotReadyYetIsTriedAgainForAWhile) {
    icon.ready = false;
    Start();
    // A hundred retry calls, but the tray window is asked for only 60 retries.
    for (int i = 0; i < 100; ++i) tray.OnIconRetry();
    EXPECT_EQ(std::count(trayWindow.events.begin(), trayWindow.events.end(), u"retry"), 60);
    icon.ready = true;
    // A restarted shell shows the icon at once, with the idle tooltip.
    tray.OnShellRestarted();
    EXPECT_EQ(icon.shown, (std::vector<std::u16string>{u"映匣 · 未检测"}));
}

TEST_F(TrayHandlersTest, TheKeyCapturesOnlyWhenNoBoxIsOpen) {
    Start();
    // Inside the dialog neither the key nor a menu capture logs anything, and the capture item is
    // disabled.
    trayWindow.whileDialogIsOpen = [&] {
        tray.OnHotkey();
        EXPECT_TRUE(events.empty());
        trayWindow.choice = TrayCommand::Capture;
        tray.OnMenuRequested();
        EXPECT_TRUE(events.empty()) << "a menu item chosen while a dialog opened waits for it";
        EXPECT_FALSE(Item(TrayCommand::Capture).enabled);
    };
    Choose(TrayCommand::HotkeySettings);
    trayWindow.whileDialogIsOpen = nullptr;
    EXPECT_TRUE(events.empty()) << "nothing left to run after the dialog";
    // With the dialog closed the key runs the usual capture sequence.
    tray.OnHotkey();
    world.Settle();
    EXPECT_EQ(events, (std::vector<std::u16string>{u"hide", u"wait 500", u"overlay", u"show"}));
}

// A press of the key while a save runs is not lost: the capture follows the save.
TEST_F(TrayHandlersTest, TheKeyPressedDuringASaveCapturesAfterIt) {
    Start();
    // The folder must exist in the fake files for the save to go ahead.
    world.files.folders.insert(u"C:\\Users\\me\\Documents");
    machine.OnDetectionButton();
    world.Settle();
    events.clear();
    world.clipboard.CopyBitmap({'B', 'M', 1, 2});
    machine.OnClipboardUpdate();
    // Moving the fake steady clock by kQuietMs before OnQuietTime lets the save start, so Saving()
    // holds when the key is pressed.
    world.clock.steadyMs += SaveMachine::kQuietMs;
    machine.OnQuietTime();
    ASSERT_TRUE(machine.Saving());
    tray.OnHotkey();
    tray.OnHotkey();  // a second press counts once
    EXPECT_TRUE(std::find(events.begin(), events.end(), u"overlay") == events.end());
    world.Settle();
    ASSERT_FALSE(events.empty());
    // Finds the saved file's put, then expects the capture events right after it.
    const auto put = std::find(events.begin(), events.end(), u"put C:\\Users\\me\\Documents\\2022111123.jpg");
    ASSERT_NE(put, events.end()) << "the save went first";
    EXPECT_EQ(fakes::Log(put + 1, events.end()), (fakes::Log{u"hide", u"wait 500", u"overlay", u"show"}));
}

// Each change of the program's status reaches the icon once, and a change of nothing not at all.
TEST_F(TrayHandlersTest, EachStatusChangeReachesTheIconOnce) {
    Start(u"[系统配置]\r\n检测周期(秒)=2\r\n[扩展设置]\r\n提示方式=气泡");
    world.files.folders.insert(u"C:\\Users\\me\\Documents");
    icon.shown.clear();
    machine.OnDetectionButton();
    world.clipboard.CopyBitmap({'B', 'M', 1, 2});
    machine.OnClipboardUpdate();
    world.Settle();
    // The clipboard update from the save's own put changes no status, so no tooltip follows.
    machine.OnClipboardUpdate();  // its own put: no change
    world.Settle();
    world.status.Update([](ProgramStatus& status) { status.savingPermille = 420; });
    // Writing the same 420 a second time is no change; 420 permille shows as 42%.
    world.status.Update([](ProgramStatus& status) { status.savingPermille = 420; });
    EXPECT_EQ(icon.shown, (std::vector<std::u16string>{u"*映匣 · 检测中 · 已保存 0 张", u"*映匣 · 检测中 · 已保存 1 张",
                                                       u"*映匣 · 正在保存 42%"}));
}

TEST_F(TrayHandlersTest, StartWithWindowsShowsTheRegistryAndPointsItHere) {
    Start();
    Choose(TrayCommand::None);
    EXPECT_FALSE(Item(TrayCommand::Autostart).checked);
    Choose(TrayCommand::Autostart);
    // The Run value quotes the program path and adds /tray.
    EXPECT_EQ(autostart.value, u"\"C:\\yx\\yingxia.exe\" /tray");
    Choose(TrayCommand::None);
    EXPECT_TRUE(Item(TrayCommand::Autostart).checked);
    Choose(TrayCommand::Autostart);
    EXPECT_EQ(autostart.value, std::nullopt);
    autostart.value = u"\"D:\\other\\yingxia.exe\" /tray";
    Choose(TrayCommand::None);
    // A value pointing to another path is not counted as this program's, and choosing the item
    // writes this one over it.
    EXPECT_FALSE(Item(TrayCommand::Autostart).checked) << "another copy's value";
    Choose(TrayCommand::Autostart);
    EXPECT_EQ(autostart.value, u"\"C:\\yx\\yingxia.exe\" /tray");
}

TEST_F(TrayHandlersTest, DialogWritesWhatChangedAndRegistersTheNewKey) {
    Start();
    trayWindow.dialogChoice = KeyDialogChoice{Hotkey{kModShift, 0x7B}, false, true};
    Choose(TrayCommand::HotkeySettings);
    EXPECT_EQ(hotkeys.registered, (Hotkey{kModShift, 0x7B}));
    EXPECT_EQ(FromGbk(settings.ReadValue(Gbk(u"扩展设置"), Gbk(u"截图热键"))), u"Shift+F12");
    EXPECT_EQ(FromGbk(settings.ReadValue(Gbk(u"扩展设置"), Gbk(u"提示方式"))), u"气泡");
    // A value the dialog did not change is not written at all, so reading it gives empty bytes.
    EXPECT_EQ(settings.ReadValue(Gbk(u"扩展设置"), Gbk(u"启动时开始检测")), "") << "unchanged, not written";
    // A dialog with no key unregisters the old one, and the menu then says 无.
    trayWindow.dialogChoice = KeyDialogChoice{std::nullopt, false, true};
    Choose(TrayCommand::HotkeySettings);
    EXPECT_EQ(hotkeys.registered, std::nullopt);
    Choose(TrayCommand::None);
    EXPECT_EQ(Item(TrayCommand::HotkeySettings).text, u"截图热键: 无 (&H)…");
}

TEST_F(TrayHandlersTest, ALanguageChosenInTheMenuShowsAtOnceAndIsStored) {
    Start();
    // Two saved and detection on, so the switch must keep both the count and the detecting state.
    world.status.Update([](ProgramStatus& s) { s.savedCount = 2; });
    machine.OnDetectionButton();
    world.Settle();
    Choose(TrayCommand::LanguageEnglish);
    EXPECT_EQ(CurrentLanguage(), Language::English);
    EXPECT_EQ(view.texts[Control::CaptureButton], u"Capture");
    EXPECT_EQ(view.texts[Control::DetectionButton], u"Stop") << "as detection stands";
    EXPECT_EQ(view.caption, u"映匣 V 1.0 [ 2 saved ]") << "the count stays";
    EXPECT_EQ(icon.shown.back(), u"*映匣 · Detecting · 2 saved");
    // One layout request, so the new texts are measured again.
    EXPECT_EQ(trayWindow.events, std::vector<std::u16string>{u"layout"}) << "the texts measured again";
    Choose(TrayCommand::None);
    EXPECT_EQ(Item(TrayCommand::Detection).text, u"Stop &detection");
    // The third entry of the language submenu is the one checked after choosing English.
    EXPECT_TRUE(Item(TrayCommand::Language).submenu[2].checked);
    EXPECT_NE(SavedIni().find(u"\r\n[扩展设置]\r\n语言=English"), std::u16string::npos);

    // 自动 on a Chinese Windows: Chinese again, and written as chosen.
    trayWindow.events.clear();
    // Automatic on the default Chinese UI language gives Chinese back, including the Chinese form
    // of the caption.
    Choose(TrayCommand::LanguageAutomatic);
    EXPECT_EQ(view.texts[Control::CaptureButton], u"截图");
    EXPECT_EQ(view.texts[Control::DetectionButton], u"停止");
    EXPECT_EQ(view.caption, u"映匣 V 1.0 第 [ 2 ] 个.");
    EXPECT_EQ(trayWindow.events, std::vector<std::u16string>{u"layout"});
    EXPECT_NE(SavedIni().find(u"语言=自动"), std::u16string::npos);
    // 中文 is the language already spoken: stored, nothing to show again.
    trayWindow.events.clear();
    Choose(TrayCommand::LanguageChinese);
    // Choosing the language already in force stores it but asks for no layout.
    EXPECT_TRUE(trayWindow.events.empty());
    EXPECT_NE(SavedIni().find(u"语言=中文"), std::u16string::npos);
}

TEST_F(TrayHandlersTest, TheDialogChoosesTheLanguageToo) {
    shell.uiLanguage = 0x0409;
    Start(u"[扩展设置]\r\n语言=中文");
    EXPECT_EQ(CurrentLanguage(), Language::Chinese);
    // The dialog's last field chooses the language; Automatic on an English UI language switches
    // to English at once.
    trayWindow.dialogChoice = KeyDialogChoice{kDefaultCaptureHotkey, false, false, LanguageChoice::Automatic};
    Choose(TrayCommand::HotkeySettings);
    EXPECT_EQ(CurrentLanguage(), Language::English) << "自动 on an English Windows";
    EXPECT_EQ(view.texts[Control::DetectionButton], u"Detect");
    EXPECT_NE(SavedIni().find(u"语言=自动"), std::u16string::npos);
}

TEST_F(TrayHandlersTest, MinimisingHidesOnlyWhenChosenAndTheChoiceIsStored) {
    Start();
    // Before the option is chosen, minimising does nothing to the window.
    tray.OnMinimized();
    EXPECT_TRUE(trayWindow.events.empty());
    Choose(TrayCommand::MinimizeToTray);
    tray.OnMinimized();
    EXPECT_EQ(trayWindow.events, (std::vector<std::u16string>{u"hide"}));
    // The choice is stored under 扩展设置 as 1.
    EXPECT_NE(SavedIni().find(u"\r\n[扩展设置]\r\n最小化到托盘=1"), std::u16string::npos);
}

TEST_F(TrayHandlersTest, KeepingThePictureIsStoredAndReachesTheSaveCycle) {
    Start(u"[扩展设置]\r\n剪贴板内容=路径和图片");
    // The value 路径和图片 turns keepPicture on at start and checks the menu item.
    EXPECT_TRUE(trayOptions.keepPicture);
    Choose(TrayCommand::None);
    EXPECT_TRUE(Item(TrayCommand::KeepPicture).checked);
    Choose(TrayCommand::KeepPicture);
    EXPECT_FALSE(trayOptions.keepPicture);
    Choose(TrayCommand::None);
    EXPECT_FALSE(Item(TrayCommand::KeepPicture).checked);
    // Turning it off stores 路径, and the longer value no longer appears.
    EXPECT_NE(SavedIni().find(u"[扩展设置]\r\n剪贴板内容=路径"), std::u16string::npos);
    EXPECT_EQ(SavedIni().find(u"路径和图片"), std::u16string::npos);
    Choose(TrayCommand::KeepPicture);
    EXPECT_TRUE(trayOptions.keepPicture);
}

TEST_F(TrayHandlersTest, APreviewClickOpensTheLastSavedPictureOnceThereIsOne) {
    Start(u"[系统配置]\r\n保存地址=C:\\shots");
    world.files.folders.insert(u"C:\\shots");
    // Before any save the preview click opens nothing.
    tray.OnPreviewClicked();
    EXPECT_EQ(trayWindow.events, std::vector<std::u16string>{}) << "nothing saved yet";
    world.clipboard.CopyBitmap({'B', 'M', 1, 2});
    regionCapture.taken = true;
    main.OnCaptureClicked();
    world.Settle();
    // The status's last saved path must be a file the fake files really wrote.
    const std::u16string saved = world.status.Now().lastSaved;
    ASSERT_EQ(world.files.written.count(saved), 1u);
    tray.OnPreviewClicked();
    EXPECT_EQ(trayWindow.events, std::vector<std::u16string>{u"open " + saved});
    EXPECT_EQ(saved.rfind(u"C:\\shots\\", 0), 0u);
}

// A click on a save's balloon opens that save's file while it is there; a click on another
// balloon opens nothing.
TEST_F(TrayHandlersTest, ABalloonClickOpensOnlyItsOwnSavesFileWhileItIsThere) {
    Start(u"[系统配置]\r\n保存提示=1\r\n保存地址=C:\\shots\r\n[扩展设置]\r\n提示方式=气泡");
    world.files.folders.insert(u"C:\\shots");
    // One capture, settled, returning the path the status reports as last saved.
    const auto capture = [&](const ImageBytes& picture) {
        world.clipboard.CopyBitmap(picture);
        regionCapture.taken = true;
        main.OnCaptureClicked();
        world.Settle();
        return world.status.Now().lastSaved;
    };
    const std::u16string first = capture({'B', 'M', 1, 2});
    ASSERT_EQ(world.files.written.count(first), 1u);
    tray.OnBalloonClicked();
    EXPECT_EQ(trayWindow.events, std::vector<std::u16string>{u"open " + first});

    trayWindow.events.clear();
    // After this balloon, a click on the latest balloon opens nothing.
    machine.OnDetectionButton();  // its notice is a balloon too
    ASSERT_EQ(icon.balloons.size(), 2u);
    tray.OnBalloonClicked();
    EXPECT_EQ(trayWindow.events, std::vector<std::u16string>{}) << "the detection's balloon opened a picture";

    const std::u16string second = capture({'B', 'M', 3, 4});
    ASSERT_NE(second, first);
    // Removing the file from the fake files models a deletion after the balloon was shown.
    world.files.written.erase(second);  // deleted since
    tray.OnBalloonClicked();
    EXPECT_EQ(trayWindow.events, std::vector<std::u16string>{}) << "a deleted file was opened";
}

TEST_F(TrayHandlersTest, NoticesAsBalloonsWhenChosenAndAtATrayStart) {
    Start(u"[系统配置]\r\n检测周期(秒)=2\r\n[扩展设置]\r\n提示方式=气泡");
    machine.OnDetectionButton();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(icon.balloons, (std::vector<std::u16string>{u"系统提示!!|开启第三方检测成功! 检测周期 [ 2 秒 ]"}));
    EXPECT_EQ(icon.shown.back(), u"*映匣 · 检测中 · 已保存 0 张") << "detection shows on the icon";
}

TEST_F(TrayHandlersTest, DetectionAtStartIsABalloonInTheTrayAndABoxOtherwise) {
    Start(u"[扩展设置]\r\n启动时开始检测=1");
    // OnStarted(true) starts detection as 启动时开始检测=1 asks, and its notice goes to a balloon.
    tray.OnStarted(true);
    EXPECT_TRUE(world.Detecting());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(icon.balloons.size(), 1u);
    machine.OnDetectionButton();
    machine.OnDetectionButton();
    // The two presses stop and restart detection, and together they show one box.
    EXPECT_EQ(Boxes().size(), 1u) << "after the start, notices are boxes again";
}

}  // namespace
