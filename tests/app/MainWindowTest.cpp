#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "app/MainLayout.h"
#include "config/Gb18030.h"
#include "text/ProgramText.h"
#include "tests/config/MemoryFiles.h"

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
    void ShowOwnerless(const std::u16string& text, const std::u16string& title) override {
        ownerless.push_back(title + u"|" + text);
    }
    std::vector<std::u16string> ownerless;  // "title|text"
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
// Every path is there; nothing can be written.
struct IdleFiles : Files {
    bool Exists(const std::u16string&) override { return true; }
    std::string ReadAll(const std::u16string&) override { return {}; }
    FileStatus MakeFolders(const std::u16string&) override { return FileStatus::Done(); }
    FileStatus WriteNewFile(const std::u16string&, std::span<const std::uint8_t>) override { return FileStatus::Failed(); }
    FileStatus ReplaceAll(const std::u16string&, std::span<const std::uint8_t>) override { return FileStatus::Failed(); }
    FileStatus KeepCopy(const std::u16string&, const std::u16string&) override { return FileStatus::Failed(); }
};
struct IdleEncoder : ImageEncoder {
    EncodeResult Encode(const Picture&, int, ImageBytes&) override { return EncodeResult::kFailed; }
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
    MemoryFiles storage;
    ConfigStore settings{storage};
    FakeView view;
    FakeShell shell;
    FakePrompts prompts;
    CountedPrompts countedPrompts{prompts};
    WindowState state;
    IdleClipboard clipboard;
    IdleFiles files;
    IdleEncoder encoder;
    FixedClock clock;
    IdleTimer timer;
    IdleNotifications notifications;
    SaveCycle saveCycle{clipboard, files, encoder, countedPrompts, view, clock, state, {u"C:\\yx", u""}};
    Detection detection{saveCycle, timer, notifications, view, countedPrompts, state};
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

// A settings file that cannot be written is said in a box of its own: the main window is going.
TEST_F(MainWindowTest, AFailedSettingsWriteShowsItsBoxWithTheSystemsReason) {
    struct Case {
        const char* name;
        FileError failure;
        std::u16string box;
    };
    const Case cases[] = {
        {"no cause", {}, u"信息：|写到配置文件出时错: "},
        {"a code without words", {5, u""}, u"信息：|写到配置文件出时错: "},
        {"access denied", {5, u"拒绝访问。"}, u"信息：|写到配置文件出时错: \n拒绝访问。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage.unwritable = {kIniPath};
        storage.failure = c.failure;
        prompts.ownerless.clear();
        Create();
        window.OnAboutToBeDestroyed();
        EXPECT_EQ(prompts.ownerless, std::vector<std::u16string>{c.box});
        EXPECT_TRUE(prompts.notices.empty());
    }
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

// The tray's handlers over the same main window: the icon, the key, the Run value and the
// dialog are fakes that record what the handlers asked of them.
#include "app/StatusFollowingWindow.h"
#include "app/TrayHandlers.h"

namespace {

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
    void Remove() override { shown.push_back(u"removed"); }
};

class FakeHotkeys : public HotkeyRegistration {
public:
    bool taken = false;
    int registrations = 0;
    std::optional<Hotkey> registered;
    bool Register(const Hotkey& hotkey) override {
        ++registrations;
        registered = taken ? std::nullopt : std::optional<Hotkey>(hotkey);
        return !taken;
    }
    void Unregister() override { registered.reset(); }
};

class FakeAutostart : public Autostart {
public:
    std::optional<std::u16string> value;
    std::optional<std::u16string> RunValue() override { return value; }
    void SetRunValue(const std::u16string& v) override { value = v; }
    void RemoveRunValue() override { value.reset(); }
};

class FakeTrayWindow : public TrayWindow {
public:
    TrayCommand choice = TrayCommand::None;
    std::vector<TrayMenuItem> menu;  // as last shown
    std::optional<KeyDialogChoice> dialogChoice;
    bool enabled = true;
    std::vector<std::u16string> events;
    TrayCommand ChooseFromMenu(const std::vector<TrayMenuItem>& items) override {
        menu = items;
        return choice;
    }
    std::optional<KeyDialogChoice> RunKeyDialog(const KeyDialogChoice&) override { return dialogChoice; }
    bool Visible() override { return true; }
    bool Enabled() override { return enabled; }
    void ShowInFront() override { events.push_back(u"front"); }
    void HideToTray() override { events.push_back(u"hide"); }
    void RetryIconLater() override { events.push_back(u"retry"); }
    void Close() override { events.push_back(u"close"); }
    void OpenFile(const std::u16string& path) override { events.push_back(u"open " + path); }
};

const std::u16string kExe = u"C:\\yx\\yingxia.exe";

class TrayHandlersTest : public MainWindowTest {
protected:
    // Starts the window wired as the program wires it: notices through the tray's prompts, the
    // caption and the detection button telling the tray.
    void Start(const std::u16string& ini = u"") {
        if (!ini.empty()) storage.files[kIniPath] = Gbk(ini);
        main.OnCreated();
        tray.OnCreated();
    }
    const TrayMenuItem& Item(TrayCommand command) {
        for (const TrayMenuItem& item : trayWindow.menu)
            if (item.command == command) return item;
        throw std::logic_error("no such item");
    }
    void Choose(TrayCommand command) {
        trayWindow.choice = command;
        tray.OnMenuRequested();
    }

    FakeTrayIcon icon;
    FakeHotkeys hotkeys;
    FakeAutostart autostart;
    FakeTrayWindow trayWindow;
    NoticePrompts notices{prompts, icon};
    CountedPrompts trayPrompts{notices};
    StatusFollowingWindow controls{view, [this] { tray.OnStatusChanged(); }};
    SaveCycle cycle{clipboard, files, encoder, trayPrompts, controls, clock, state, {u"C:\\yx", u""}};
    Detection trayDetection{cycle, timer, notifications, controls, trayPrompts, state};
    MainWindow main{{settings, view, shell, trayPrompts, state, trayDetection, regionCapture}, u"C:\\yx"};
    TrayHandlers tray{{settings, icon, hotkeys, autostart, trayWindow, main, controls, shell, state, cycle, files,
                       notices, trayPrompts},
                      {u"C:\\yx", u""},
                      kExe};
};

TEST_F(TrayHandlersTest, IconAndKeyAtStartATakenKeyIsSaidOnceAndTriedAgainAtTheMenu) {
    hotkeys.taken = true;
    Start();
    EXPECT_EQ(icon.shown, (std::vector<std::u16string>{u"映匣 · 未检测"}));
    EXPECT_EQ(icon.balloons, (std::vector<std::u16string>{u"映匣|截图热键 Ctrl+Alt+X 已被其他程序占用"}));
    EXPECT_TRUE(prompts.notices.empty()) << "never a box at start-up";
    Choose(TrayCommand::None);
    EXPECT_EQ(hotkeys.registrations, 2);
    EXPECT_EQ(Item(TrayCommand::HotkeySettings).text, u"截图热键: Ctrl+Alt+X (被占用) (&H)…");
    EXPECT_EQ(icon.balloons.size(), 1u) << "said once";
    hotkeys.taken = false;
    Choose(TrayCommand::None);
    EXPECT_EQ(hotkeys.registered, kDefaultCaptureHotkey);
    EXPECT_EQ(Item(TrayCommand::HotkeySettings).text, u"截图热键: Ctrl+Alt+X (&H)…");
}

TEST_F(TrayHandlersTest, TheShellNotReadyYetIsTriedAgainForAWhile) {
    icon.ready = false;
    Start();
    for (int i = 0; i < 100; ++i) tray.OnIconRetry();
    EXPECT_EQ(std::count(trayWindow.events.begin(), trayWindow.events.end(), u"retry"), 60);
    icon.ready = true;
    tray.OnShellRestarted();
    EXPECT_EQ(icon.shown, (std::vector<std::u16string>{u"映匣 · 未检测"}));
}

TEST_F(TrayHandlersTest, TheKeyCapturesOnlyWhenNoBoxIsOpen) {
    Start();
    trayWindow.enabled = false;  // a box of ours disables the window
    tray.OnHotkey();
    EXPECT_TRUE(events.empty());
    Choose(TrayCommand::Capture);
    EXPECT_TRUE(events.empty()) << "a menu item chosen while a box opened waits for it";
    EXPECT_FALSE(Item(TrayCommand::Capture).enabled);
    trayWindow.enabled = true;
    tray.OnHotkey();
    EXPECT_EQ(events, (std::vector<std::u16string>{u"hide", u"wait 500", u"overlay", u"show"}));
}

TEST_F(TrayHandlersTest, StartWithWindowsShowsTheRegistryAndPointsItHere) {
    Start();
    Choose(TrayCommand::None);
    EXPECT_FALSE(Item(TrayCommand::Autostart).checked);
    Choose(TrayCommand::Autostart);
    EXPECT_EQ(autostart.value, u"\"C:\\yx\\yingxia.exe\" /tray");
    Choose(TrayCommand::None);
    EXPECT_TRUE(Item(TrayCommand::Autostart).checked);
    Choose(TrayCommand::Autostart);
    EXPECT_EQ(autostart.value, std::nullopt);
    autostart.value = u"\"D:\\other\\yingxia.exe\" /tray";
    Choose(TrayCommand::None);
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
    EXPECT_EQ(settings.ReadValue(Gbk(u"扩展设置"), Gbk(u"启动时开始检测")), "") << "unchanged, not written";
    trayWindow.dialogChoice = KeyDialogChoice{std::nullopt, false, true};
    Choose(TrayCommand::HotkeySettings);
    EXPECT_EQ(hotkeys.registered, std::nullopt);
    Choose(TrayCommand::None);
    EXPECT_EQ(Item(TrayCommand::HotkeySettings).text, u"截图热键: 无 (&H)…");
}

TEST_F(TrayHandlersTest, MinimisingHidesOnlyWhenChosenAndTheChoiceIsStored) {
    Start();
    tray.OnMinimized();
    EXPECT_TRUE(trayWindow.events.empty());
    Choose(TrayCommand::MinimizeToTray);
    tray.OnMinimized();
    EXPECT_EQ(trayWindow.events, (std::vector<std::u16string>{u"hide"}));
    EXPECT_NE(SavedIni().find(u"\r\n[扩展设置]\r\n最小化到托盘=1"), std::u16string::npos);
}

TEST_F(TrayHandlersTest, NoticesAsBalloonsWhenChosenAndAtATrayStart) {
    Start(u"[系统配置]\r\n检测周期(秒)=2\r\n[扩展设置]\r\n提示方式=气泡");
    main.OnDetectionClicked();
    EXPECT_TRUE(prompts.notices.empty());
    EXPECT_EQ(icon.balloons, (std::vector<std::u16string>{u"系统提示!!|开启第三方检测成功! 检测周期 [ 2 秒 ]"}));
    EXPECT_EQ(icon.shown.back(), u"*映匣 · 检测中 · 已保存 0 张") << "detection shows on the icon";
}

TEST_F(TrayHandlersTest, DetectionAtStartIsABalloonInTheTrayAndABoxOtherwise) {
    Start(u"[扩展设置]\r\n启动时开始检测=1");
    tray.OnStarted(true);
    EXPECT_EQ(state.detectionOn, 1);
    EXPECT_TRUE(prompts.notices.empty());
    EXPECT_EQ(icon.balloons.size(), 1u);
    main.OnDetectionClicked();
    main.OnDetectionClicked();
    EXPECT_EQ(prompts.notices.size(), 1u) << "after the start, notices are boxes again";
}

}  // namespace
