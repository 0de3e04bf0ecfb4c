/*
 * Checks the tray menu built from a TrayState: the order of its items with their access keys, and
 * how each item's text and enabled and checked flags follow the state. It also checks the language
 * submenu, the tooltip built from a ProgramStatus, the hotkey balloon texts, and the English texts
 * after UseLanguage. Each case builds a state, calls TrayMenuItems and reads one item back by its
 * command.
 */
#include "app/TrayMenu.h"

#include "text/Language.h"

#include <gtest/gtest.h>

namespace {

// Separators carry TrayCommand::None and are shown as a dash in place of their text, so one vector
// can compare the whole menu.
std::vector<std::u16string> Texts(const std::vector<TrayMenuItem>& items) {
    std::vector<std::u16string> texts;
    for (const TrayMenuItem& item : items) texts.push_back(item.command == TrayCommand::None ? u"-" : item.text);
    return texts;
}

// Returns the first item with that command. Throwing when there is none makes gtest fail the test
// instead of reading a missing item.
TrayMenuItem Item(const std::vector<TrayMenuItem>& items, TrayCommand command) {
    for (const TrayMenuItem& item : items)
        if (item.command == command) return item;
    throw std::logic_error("no such item");
}

TEST(TrayMenu, ItemsInOrderWithTheirAccessKeys) {
    TrayState state;
    // The hotkey is set because the hotkey item's text names it. The other fields stay at their
    // defaults, which leave every item unchecked.
    state.hotkey = kDefaultCaptureHotkey;
    EXPECT_EQ(Texts(TrayMenuItems(state)),
              (std::vector<std::u16string>{u"开始检测(&D)", u"截图(&C)", u"打开保存目录(&F)", u"打开最近的截图(&L)", u"-",
                                           u"开机启动(&A)", u"最小化到托盘(&M)", u"剪贴板保留图片(&K)", u"不保存来自此程序的图片(&E)",
                                           u"截图热键: Ctrl+Alt+X (&H)…", u"语言 / Language(&G)", u"-", u"退出(&X)"}));
    for (const TrayMenuItem& item : TrayMenuItems(state)) EXPECT_FALSE(item.checked);
}

struct StateCase {
    const char* name;
    TrayState state;
    TrayCommand command;
    std::u16string text;
    bool enabled;
    bool checked;
};

// Lets gtest print a failing case by its name instead of the struct's raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class TrayMenuStateTest : public testing::TestWithParam<StateCase> {};

TEST_P(TrayMenuStateTest, ItemFollowsTheState) {
    const StateCase& c = GetParam();
    const TrayMenuItem item = Item(TrayMenuItems(c.state), c.command);
    EXPECT_EQ(item.text, c.text);
    EXPECT_EQ(item.enabled, c.enabled);
    EXPECT_EQ(item.checked, c.checked);
}

// Starts each case from the same base, the default state with the default hotkey, and applies one
// change. The captureless lambdas in the table convert to this function pointer.
TrayState With(void (*change)(TrayState&)) {
    TrayState state;
    state.hotkey = kDefaultCaptureHotkey;
    change(state);
    return state;
}

// Busy greys out the items that act or open something: capture, detection, folder, the hotkey
// dialog and exit. It leaves the autostart and keep-picture toggles enabled. The taken mark shows
// only while a hotkey exists; with no hotkey the text names none.
INSTANTIATE_TEST_SUITE_P(
    Table, TrayMenuStateTest,
    testing::Values(
        StateCase{"DetectionOff", With([](TrayState&) {}), TrayCommand::Detection, u"开始检测(&D)", true, false},
        StateCase{"DetectionOn", With([](TrayState& s) { s.detectionOn = true; }), TrayCommand::Detection, u"停止检测(&D)", true, false},
        StateCase{"NoLastPicture", With([](TrayState&) {}), TrayCommand::OpenLastPicture, u"打开最近的截图(&L)", false, false},
        StateCase{"LastPicture", With([](TrayState& s) { s.lastPictureExists = true; }), TrayCommand::OpenLastPicture, u"打开最近的截图(&L)", true, false},
        StateCase{"AutostartHere", With([](TrayState& s) { s.autostartHere = true; }), TrayCommand::Autostart, u"开机启动(&A)", true, true},
        StateCase{"MinimizeToTray", With([](TrayState& s) { s.minimizeToTray = true; }), TrayCommand::MinimizeToTray, u"最小化到托盘(&M)", true, true},
        StateCase{"PathOnly", With([](TrayState&) {}), TrayCommand::KeepPicture, u"剪贴板保留图片(&K)", true, false},
        StateCase{"KeepPicture", With([](TrayState& s) { s.keepPicture = true; }), TrayCommand::KeepPicture, u"剪贴板保留图片(&K)", true, true},
        StateCase{"OtherKey", With([](TrayState& s) { s.hotkey = Hotkey{kModShift, 0x7B}; }), TrayCommand::HotkeySettings, u"截图热键: Shift+F12 (&H)…", true, false},
        StateCase{"NoKey", With([](TrayState& s) { s.hotkey.reset(); }), TrayCommand::HotkeySettings, u"截图热键: 无 (&H)…", true, false},
        StateCase{"KeyTaken", With([](TrayState& s) { s.hotkeyTaken = true; }), TrayCommand::HotkeySettings, u"截图热键: Ctrl+Alt+X (被占用) (&H)…", true, false},
        StateCase{"KeyTakenThenNone", With([](TrayState& s) { s.hotkeyTaken = true; s.hotkey.reset(); }), TrayCommand::HotkeySettings, u"截图热键: 无 (&H)…", true, false},
        StateCase{"BusyCapture", With([](TrayState& s) { s.busy = true; }), TrayCommand::Capture, u"截图(&C)", false, false},
        StateCase{"BusyDetection", With([](TrayState& s) { s.busy = true; }), TrayCommand::Detection, u"开始检测(&D)", false, false},
        StateCase{"BusyFolder", With([](TrayState& s) { s.busy = true; }), TrayCommand::OpenFolder, u"打开保存目录(&F)", false, false},
        StateCase{"BusyKeyDialog", With([](TrayState& s) { s.busy = true; }), TrayCommand::HotkeySettings, u"截图热键: Ctrl+Alt+X (&H)…", false, false},
        StateCase{"BusyExit", With([](TrayState& s) { s.busy = true; }), TrayCommand::Exit, u"退出(&X)", false, false},
        StateCase{"BusyAutostartStays", With([](TrayState& s) { s.busy = true; s.autostartHere = true; }), TrayCommand::Autostart, u"开机启动(&A)", true, true},
        // The last picture's program, excluded or not; none known yet leaves the item grey.
        StateCase{"NoProgramYet", With([](TrayState&) {}), TrayCommand::ExcludeProgram, u"不保存来自此程序的图片(&E)", false, false},
        StateCase{"ProgramNamed", With([](TrayState& s) { s.lastProgram = u"EXCEL.EXE"; }), TrayCommand::ExcludeProgram,
                  u"不保存来自此程序的图片 (EXCEL.EXE)(&E)", true, false},
        StateCase{"ProgramExcluded", With([](TrayState& s) { s.lastProgram = u"SnippingTool.exe"; s.lastProgramExcluded = true; }),
                  TrayCommand::ExcludeProgram, u"不保存来自此程序的图片 (SnippingTool.exe)(&E)", true, true},
        StateCase{"BusyKeepPictureStays", With([](TrayState& s) { s.busy = true; s.keepPicture = true; }), TrayCommand::KeepPicture, u"剪贴板保留图片(&K)", true, true}),
    [](const testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// The saved count appears only while detection is on. Once savingPermille is set, the saving text
// replaces the detection text whether detection is on or off. 456 permille shows 45%, so the
// tenths are dropped, not rounded.
TEST(TrayTooltip, FollowsDetectionTheCountAndALongSave) {
    ProgramStatus status;
    EXPECT_EQ(TrayTooltip(status), u"映匣 · 未检测");
    status.savedCount = 3;
    EXPECT_EQ(TrayTooltip(status), u"映匣 · 未检测");
    status.detectionOn = true;
    EXPECT_EQ(TrayTooltip(status), u"映匣 · 检测中 · 已保存 3 张");
    status.savedCount = 0;
    EXPECT_EQ(TrayTooltip(status), u"映匣 · 检测中 · 已保存 0 张");
    status.savingPermille = 456;
    EXPECT_EQ(TrayTooltip(status), u"映匣 · 正在保存 45%") << "a long save says how far it has come";
    status.savingPermille = 1000;
    EXPECT_EQ(TrayTooltip(status), u"映匣 · 正在保存 100%");
    status.detectionOn = false;
    EXPECT_EQ(TrayTooltip(status), u"映匣 · 正在保存 100%") << "a capture's save runs with detection off too";
}

// The refusal reason goes on a second line; when the reason is empty, the newline is left out too.
TEST(TrayTexts, KeyBalloons) {
    EXPECT_EQ(HotkeyTakenText(kDefaultCaptureHotkey), u"截图热键 Ctrl+Alt+X 已被其他程序占用");
    EXPECT_EQ(HotkeyRefusedText(kDefaultCaptureHotkey, u"参数错误。"), u"截图热键 Ctrl+Alt+X 无法使用\n参数错误。");
    EXPECT_EQ(HotkeyRefusedText(kDefaultCaptureHotkey, u""), u"截图热键 Ctrl+Alt+X 无法使用");
}

// Each choice checks exactly one of three radio entries, in the order automatic, Chinese, English,
// and the submenu stays enabled while busy.
TEST(TrayMenu, TheLanguageSubmenuDotsTheChoice) {
    struct Case { LanguageChoice choice; std::vector<bool> checked; };
    for (const Case& c : {Case{LanguageChoice::Automatic, {true, false, false}}, Case{LanguageChoice::Chinese, {false, true, false}},
                          Case{LanguageChoice::English, {false, false, true}}}) {
        TrayState state;
        state.language = c.choice;
        state.busy = true;  // choosing a language opens nothing: it stays free under a box
        const TrayMenuItem languages = Item(TrayMenuItems(state), TrayCommand::Language);
        EXPECT_TRUE(languages.enabled);
        ASSERT_EQ(languages.submenu.size(), 3u);
        EXPECT_EQ(Texts(languages.submenu), (std::vector<std::u16string>{u"自动(&A)", u"中文(&C)", u"English(&E)"}));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(languages.submenu[i].radio && languages.submenu[i].enabled);
            EXPECT_EQ(languages.submenu[i].checked, c.checked[i]) << "entry " << i;
        }
    }
}

// The menu and the tooltip in English; Chinese again for the tests that follow.
TEST(TrayMenu, InEnglishTheSameItemsWithTheirOwnAccessKeys) {
    // UseLanguage switches the texts for the whole process. Every English text is captured first
    // and Chinese is restored before the checks, so later tests run in Chinese whatever these
    // checks find.
    UseLanguage(Language::English);
    TrayState state;
    state.hotkey = kDefaultCaptureHotkey;
    state.hotkeyTaken = true;
    const std::vector<std::u16string> texts = Texts(TrayMenuItems(state));
    state.hotkey.reset();
    const std::u16string noKey = Item(TrayMenuItems(state), TrayCommand::HotkeySettings).text;
    ProgramStatus status;
    status.detectionOn = true;
    status.savedCount = 2;
    const std::u16string tooltip = TrayTooltip(status);
    const std::u16string taken = HotkeyTakenText(kDefaultCaptureHotkey);
    const std::u16string refused = HotkeyRefusedText(kDefaultCaptureHotkey, u"");
    // A key with no modifier that is not one of the allowed bare keys gets a refusal text.
    const std::optional<std::u16string> needsModifier = CaptureKeyRefusal({0, 'X'});
    UseLanguage(Language::Chinese);
    // The English access keys are chosen per text, not copied from the Chinese, and the taken mark
    // sits inside the hotkey item's text.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Start &detection", u"&Capture", u"Open save &folder", u"Open &last picture", u"-",
                                                  u"St&art with Windows", u"&Minimize to tray", u"&Keep the picture on the clipboard", u"&Never save pictures from this program",
                                                  u"Capture &hotkey: Ctrl+Alt+X (taken)…", u"Lan&guage / 语言", u"-", u"E&xit"}));
    EXPECT_EQ(noKey, u"Capture &hotkey: None…");
    // The program name at the start of the tooltip is the same in English.
    EXPECT_EQ(tooltip, u"映匣 · Detecting · 2 saved");
    EXPECT_EQ(taken, u"The capture hotkey Ctrl+Alt+X is taken by another program");
    EXPECT_EQ(refused, u"The capture hotkey Ctrl+Alt+X cannot be used");
    EXPECT_EQ(needsModifier, u"The capture hotkey X needs Ctrl, Alt or Win (only PrintScreen, Pause and F1-F24 go without)");
}

}  // namespace
