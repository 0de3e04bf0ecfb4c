#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "app/MainLayout.h"
#include "config/Gb18030.h"
#include "text/ProgramText.h"
#include "tests/config/FakeConfigStorage.h"

namespace {

// System.ini's bytes for a text (config/Gb18030.h, tested on its own tables).
std::string Gbk(std::u16string_view text) { return EncodeGb18030(text).bytes; }
std::u16string FromGbk(std::string_view bytes) { return DecodeGb18030(bytes).text; }

const std::u16string kIniPath = u"C:\\yx\\System.ini";

class FakeView : public MainWindowView, public SaveWindow {
public:
    std::u16string caption;
    std::map<Control, std::u16string> texts;
    std::map<Control, bool> checks;
    ControlRects rects = DesignRects();
    std::vector<std::u16string>* events = nullptr;

    void SetCaption(const std::u16string& text) override { caption = text; }
    std::u16string Text(Control c) override { return texts[c]; }
    void SetText(Control c, const std::u16string& text) override { texts[c] = text; }
    bool IsChecked(Control c) override { return checks[c]; }
    void SetChecked(Control c, bool checked) override {
        // Radio buttons share their parent: checking one unchecks the other.
        if (checked && c == Control::单选框_保存为jpg) checks[Control::单选框_保存为png] = false;
        if (checked && c == Control::单选框_保存为png) checks[Control::单选框_保存为jpg] = false;
        checks[c] = checked;
    }
    ControlRect Geometry(Control c) override { return rects[static_cast<int>(c)]; }
    void SetGeometry(Control c, const ControlRect& r) override { rects[static_cast<int>(c)] = r; }
    bool visible = true;
    void Hide() override { events->push_back(u"hide"); visible = false; }
    void Show() override { events->push_back(u"show"); visible = true; }
    bool IsVisible() override { return visible; }

    void ShowPreview(const Picture&) override {}
    void ClearPreview() override {}
    std::u16string SaveFolderText() override { return texts[Control::编辑框_保存地址]; }
    bool JpgChecked() override { return checks[Control::单选框_保存为jpg]; }
    bool SaveNoticeChecked() override { return checks[Control::选择框_保存提示]; }
    bool ClearPreviewChecked() override { return checks[Control::选择框_清空预览]; }
    void SetDetectionButtonText(const std::u16string& text) override { texts[Control::按钮_检测] = text; }
};

class FakeShell : public Shell {
public:
    std::u16string documents = u"C:\\Users\\me\\Documents\\";
    std::vector<std::u16string> opened;
    std::u16string DocumentsFolder() override { return documents; }
    void OpenFolder(const std::u16string& folder) override { opened.push_back(folder); }
};

class FakePrompts : public UserPrompts {
public:
    std::vector<std::u16string> notices;  // "title|text"
    bool AskYesNo(const std::u16string&, const std::u16string&) override { return false; }
    void ShowError(const std::u16string&, const std::u16string&) override {}
    void ShowNotice(const std::u16string& text, const std::u16string& title) override { notices.push_back(title + u"|" + text); }
};

class FakeRegionCapture : public RegionCapture {
public:
    bool taken = false;
    std::vector<std::u16string>* events = nullptr;
    void WaitBeforeSnapshot(int ms) override { events->push_back(u"wait " + TextFromAscii(std::to_string(ms))); }
    std::function<void()> during;  // runs while the overlay is open
    bool Run() override {
        events->push_back(u"overlay");
        if (during) during();
        return taken;
    }
};

// The pipeline's ports, idle: the cycle only has to be reachable from the capture button.
class IdleClipboard : public CaptureClipboard {
public:
    std::vector<std::u16string>* events = nullptr;
    std::uint32_t SequenceNumber() override { return 1; }
    bool ReadBitmap(std::uint32_t& sequence, const std::function<void(const Picture&)>&) override {
        events->push_back(u"cycle");
        sequence = 1;
        return false;
    }
    std::optional<std::uint32_t> PutText(const std::u16string&, std::uint32_t) override { return std::nullopt; }
};
struct IdleFiles : ImageFiles {
    bool Exists(const std::u16string&) override { return true; }
    bool WriteNewFile(const std::u16string&, const ImageBytes&) override { return false; }
};
struct IdleEncoder : ImageEncoder {
    EncodeResult Encode(const Picture&, int, ImageBytes&) override { return EncodeResult::kFailed; }
};
struct IdleFolders : FolderCreator {
    void CreateFolder(const std::u16string&) override {}
};
struct FixedClock : Clock {
    LocalDateTime Now() override { return {2024, 3, 5, 7, 8, 9}; }
};
struct IdleTimer : PollTimer {
    void SetPeriod(std::int32_t) override {}
};
struct IdleNotifications : ClipboardNotifications {
    void Listen(bool) override {}
};

class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() {
        view.events = clipboard.events = regionCapture.events = &events;
    }

    // Starts the window on the given System.ini (none when empty).
    void Create(const std::u16string& ini = u"") {
        if (!ini.empty()) storage.files[kIniPath] = Gbk(ini);
        window.OnCreated();
    }
    std::u16string SavedIni() {
        window.OnAboutToBeDestroyed();
        return FromGbk(storage.files[kIniPath]);
    }
    std::u16string Stored(std::u16string_view key) { return FromGbk(settings.ReadValue(Gbk(u"系统配置"), Gbk(key))); }

    std::vector<std::u16string> events;
    FakeConfigStorage storage;
    ConfigStore settings{storage};
    FakeView view;
    FakeShell shell;
    FakePrompts prompts;
    WindowState state;
    IdleClipboard clipboard;
    IdleFiles files;
    IdleEncoder encoder;
    IdleFolders folders;
    FileHelper fileHelper{folders};
    FixedClock clock;
    IdleTimer timer;
    IdleNotifications notifications;
    SaveCycle saveCycle{clipboard, files, encoder, prompts, view, fileHelper, clock, state, {u"C:\\yx", u""}};
    Detection detection{saveCycle, timer, notifications, view, prompts, state};
    FakeRegionCapture regionCapture;
    MainWindow window{{settings, view, shell, prompts, state, detection, regionCapture}, u"C:\\yx"};
};

TEST_F(MainWindowTest, FirstStartWithoutSettingsFile) {
    state.saveCount = 7;
    state.detectionOn = 1;
    Create();
    EXPECT_EQ(view.caption, u"映匣 V 1.0");
    EXPECT_EQ(state.saveCount, 0);
    EXPECT_EQ(state.detectionOn, 0);
    EXPECT_TRUE(view.checks[Control::单选框_保存为jpg]);
    EXPECT_FALSE(view.checks[Control::单选框_保存为png]);
    EXPECT_FALSE(view.checks[Control::选择框_保存提示]);
    EXPECT_FALSE(view.checks[Control::选择框_清空预览]);
    EXPECT_EQ(view.texts[Control::编辑框_保存地址], u"C:\\Users\\me\\Documents\\");
    EXPECT_EQ(state.pollPeriodMs, 2000);
    EXPECT_TRUE(prompts.notices.empty());
    EXPECT_EQ(settings.filePath(), kIniPath);
    EXPECT_EQ(SavedIni(), u"[系统配置]\r\n保存地址=C:\\Users\\me\\Documents\\\r\n检测周期(秒)=2");
}

TEST_F(MainWindowTest, ClicksAreStoredAndWrittenOnClose) {
    Create();
    view.SetChecked(Control::单选框_保存为png, true);
    window.OnPngClicked();
    view.checks[Control::选择框_保存提示] = true;
    window.OnSaveNoticeClicked();
    view.checks[Control::选择框_清空预览] = true;
    window.OnClearPreviewClicked();
    view.checks[Control::选择框_清空预览] = false;
    window.OnClearPreviewClicked();
    EXPECT_EQ(storage.writes, 0) << "clicks stay in memory until the window closes";
    view.texts[Control::编辑框_保存地址] = u"D:\\shots";
    EXPECT_EQ(SavedIni(),
              u"[系统配置]\r\n保存位置=1\r\n保存提示=1\r\n清空预览=0\r\n保存地址=D:\\shots\r\n检测周期(秒)=2");
    window.OnJpgClicked();
    EXPECT_EQ(Stored(u"保存位置"), u"0");
}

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
    EXPECT_EQ(state.pollPeriodMs, c.periodMs);
    EXPECT_EQ(prompts.notices, c.notice ? std::vector<std::u16string>{u"系统提示!!|检测周期大于10秒"} : std::vector<std::u16string>{});
    EXPECT_EQ(Stored(u"检测周期(秒)"), c.writesTwo ? u"2" : c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MainWindowPeriodTest,
    testing::Values(PeriodCase{"Half", u"0.5", 500, false, false}, PeriodCase{"AlmostTen", u"9.9999", 9999, false, false},
                    PeriodCase{"Ten", u"10", 10000, true, false}, PeriodCase{"Tiny", u"0.0004", 2000, false, true},
                    PeriodCase{"Text", u"abc", 2000, false, true}, PeriodCase{"Negative", u"-3", -3000, false, false},
                    PeriodCase{"WrapsToZero", u"4294967.296", 2000, false, true}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return info.param.name; });

struct ChoiceCase {
    const char* name;
    std::u16string ini;
    bool png;
    bool notice;
};

class MainWindowChoiceTest : public MainWindowTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(MainWindowChoiceTest, FormatAndCheckBoxesFromSettings) {
    Create(GetParam().ini);
    EXPECT_EQ(view.checks[Control::单选框_保存为png], GetParam().png);
    EXPECT_EQ(view.checks[Control::单选框_保存为jpg], !GetParam().png);
    EXPECT_EQ(view.checks[Control::选择框_保存提示], GetParam().notice);
    EXPECT_EQ(view.checks[Control::选择框_清空预览], GetParam().notice);
}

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
    EXPECT_EQ(view.texts[Control::编辑框_保存地址], u"D:\\shots\\");
    EXPECT_EQ(Stored(u"保存地址"), u"D:\\shots");
    EXPECT_EQ(SavedIni(), u"[系统配置]\r\n保存地址=D:\\shots\\\r\n检测周期(秒)=2");
}

TEST_F(MainWindowTest, FolderEndingInTrailByte5CStillGetsItsBackslash) {
    // 運 is 0xDF 0x5C in the file: its second byte is the backslash's, but it is one character.
    storage.files[kIniPath] = "[\xCF\xB5\xCD\xB3\xC5\xE4\xD6\xC3]\r\n\xB1\xA3\xB4\xE6\xB5\xD8\xD6\xB7=D:\\\xBA\xC3\xDF\x5C";
    window.OnCreated();
    EXPECT_EQ(view.texts[Control::编辑框_保存地址], u"D:\\好運\\");
}

TEST_F(MainWindowTest, SettingsFileIsGbkBytesWhateverTheSystem) {
    Create();
    view.texts[Control::编辑框_保存地址] = u"D:\\截图\\";
    window.OnAboutToBeDestroyed();
    // [系统配置] 保存地址=D:\截图\ 检测周期(秒)=2, byte by byte.
    EXPECT_EQ(storage.files[kIniPath],
              "[\xCF\xB5\xCD\xB3\xC5\xE4\xD6\xC3]\r\n\xB1\xA3\xB4\xE6\xB5\xD8\xD6\xB7=D:\\\xBD\xD8\xCD\xBC\\\r\n"
              "\xBC\xEC\xB2\xE2\xD6\xDC\xC6\xDA(\xC3\xEB)=2");
}

TEST_F(MainWindowTest, FolderGbkCannotHoldSurvivesARestart) {
    Create();
    view.texts[Control::编辑框_保存地址] = u"D:\\스크린샷\\😀\\";
    window.OnAboutToBeDestroyed();
    EXPECT_NE(storage.files[kIniPath].find("D:\\\x83\x32\x9D\x31"), std::string::npos) << "four-byte codes";

    FakeView restarted;
    restarted.events = &events;
    MainWindow again{{settings, restarted, shell, prompts, state, detection, regionCapture}, u"C:\\yx"};
    again.OnCreated();
    EXPECT_EQ(restarted.texts[Control::编辑框_保存地址], u"D:\\스크린샷\\😀\\");
}

TEST_F(MainWindowTest, HandEditedBytesThatDoNotDecodeAreSavedAsTheyWere) {
    // 0xFF, a lead byte at the end of a name and a cut four-byte code: none is a character.
    const std::string folder = "D:\\a\xFF\\b\x81\\c\x81\x30\x81";
    storage.files[kIniPath] = "[\xCF\xB5\xCD\xB3\xC5\xE4\xD6\xC3]\r\n\xB1\xA3\xB4\xE6\xB5\xD8\xD6\xB7=" + folder;
    window.OnCreated();
    const std::u16string shown = view.texts[Control::编辑框_保存地址];
    EXPECT_EQ(shown.substr(0, 4), u"D:\\a");
    EXPECT_EQ(shown.back(), u'\\') << "the appended backslash";
    window.OnAboutToBeDestroyed();
    EXPECT_EQ(settings.ReadValue(Gbk(u"系统配置"), Gbk(u"保存地址")), folder + "\\");
}

TEST_F(MainWindowTest, NoDocumentsFolderGivesABackslash) {
    shell.documents = u"";
    Create();
    EXPECT_EQ(view.texts[Control::编辑框_保存地址], u"\\");
}

TEST_F(MainWindowTest, DoubleClickOpensTheFolderAsTyped) {
    Create();
    view.texts[Control::编辑框_保存地址] = u"E:\\pics";
    window.OnFolderDoubleClicked();
    EXPECT_EQ(shell.opened, std::vector<std::u16string>{u"E:\\pics"});
}

TEST_F(MainWindowTest, ResizeLaysTheControlsOut) {
    Create();
    window.OnSized(600, 400);
    auto at = [&](Control c) { return view.rects[static_cast<int>(c)]; };
    EXPECT_EQ(at(Control::图片框1), (ControlRect{0, 0, 600, 360}));
    EXPECT_EQ(at(Control::外形框1), (ControlRect{0, 360, 600, 40}));
    EXPECT_EQ(at(Control::按钮_检测), (ControlRect{560, 8, 32, 24}));
    EXPECT_EQ(at(Control::编辑框_保存地址), (ControlRect{64, 9, 436, 22}));
    EXPECT_EQ(at(Control::单选框_保存为jpg), (ControlRect{510, 4, 40, 15}));
    EXPECT_EQ(at(Control::单选框_保存为png), (ControlRect{510, 21, 40, 15}));
    EXPECT_EQ(at(Control::选择框_保存提示), (ControlRect{523, 339, 72, 16}));
    EXPECT_EQ(at(Control::选择框_清空预览), (ControlRect{523, 320, 72, 16}));
    EXPECT_EQ(at(Control::按钮_截图), (ControlRect{563, 5, 32, 24}));
    EXPECT_EQ(at(Control::透明标签1), DesignOf(Control::透明标签1).rect);
}

TEST_F(MainWindowTest, CaptureButtonHidesWaitsRunsShowsAndSavesOnlyWhenTaken) {
    Create();
    window.OnCaptureClicked();
    EXPECT_EQ(events, (std::vector<std::u16string>{u"hide", u"wait 500", u"overlay", u"show"}));
    events.clear();
    regionCapture.taken = true;
    window.OnCaptureClicked();
    EXPECT_EQ(events, (std::vector<std::u16string>{u"hide", u"wait 500", u"overlay", u"show", u"cycle"}));
}

}  // namespace

namespace {

// The capture key and the tray's menu start the capture with the window hidden in the tray: it
// stays hidden afterwards, and a second start while the overlay is open does nothing.
TEST_F(MainWindowTest, CaptureFromTheTrayLeavesAHiddenWindowHidden) {
    Create();
    view.visible = false;
    regionCapture.taken = true;
    regionCapture.during = [&] {
        EXPECT_TRUE(window.Capturing());
        window.OnCaptureClicked();
    };
    window.OnCaptureClicked();
    EXPECT_EQ(events, (std::vector<std::u16string>{u"wait 500", u"overlay", u"cycle"}));
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(window.Capturing());
}

}  // namespace
