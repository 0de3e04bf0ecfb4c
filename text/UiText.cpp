/*
 * Keeps every user-facing text in both languages in one table with a row per TextId, checked at
 * compile time so that each row sits at the index of its id. UiTextIn picks a column by language,
 * and UiText picks it by the process-wide current language. The overload that takes values also
 * fills numbered placeholders. The views returned point into string literals, so they stay valid
 * for the whole run.
 */
#include "text/UiText.h"

#include <array>
#include <cstddef>

namespace {

// One row of the table; both views point at literals with static storage.
struct TextRow {
    TextId id;
    std::u16string_view chinese;  // the program's own words, as they always were
    std::u16string_view english;
};

// One row per TextId, in the enum's order. The program's name stays 映匣 in both languages.
// Menu texts carry their access key after "&"; the places {0}, {1}, ... are the same in both
// columns (tests/text/UiTextTest.cpp, scripts/check-texts.py).
constexpr std::array<TextRow, static_cast<std::size_t>(TextId::Count)> kTexts{{
    {TextId::ProgramName, u"映匣", u"映匣"},
    {TextId::CaptionWithCount, u"{0} 第 [ {1} ] 个.", u"{0} [ {1} saved ]"},
    {TextId::CaptureButton, u"截图", u"Capture"},
    {TextId::ClearPreviewCheck, u"清空预览", u"Clear preview"},
    {TextId::SaveNoticeCheck, u"保存提示", u"Notify on save"},
    {TextId::FolderLabel, u"保存目录:", u"Save folder:"},
    {TextId::JpgOption, u"jpg", u"jpg"},
    {TextId::PngOption, u"png", u"png"},
    {TextId::DetectButton, u"检测", u"Detect"},
    {TextId::StopButton, u"停止", u"Stop"},

    {TextId::PromptTitle, u"系统提示!!", u"映匣"},
    {TextId::DetectionStarted, u"开启第三方检测成功! 检测周期 [ {0} 秒 ]", u"Detection started! Poll period [ {0} s ]"},
    {TextId::PollPeriodOver10s, u"检测周期大于10秒", u"The poll period is longer than 10 seconds"},
    {TextId::SettingsNotWritten, u"写到配置文件出时错: ", u"Could not write the settings file: "},
    {TextId::SettingsNotWrittenTitle, u"信息：", u"Information"},
    {TextId::MissingFolder, u"[ {0}\\ ] 不存在,是否创建？", u"[ {0}\\ ] does not exist. Create it?"},
    {TextId::FolderNotMade, u"[ {0}\\ ] 创建失败!", u"[ {0}\\ ] could not be created!"},
    {TextId::PictureTooLarge, u"截图过大 [ {0} x {1} ],无法保存为 {2}!",
     u"The picture is too large [ {0} x {1} ] to save as {2}!"},
    {TextId::ConversionFailed, u"截图转换为 {0} 失败!", u"Could not convert the picture to {0}!"},
    {TextId::SaveFailed, u"截图保存为 [ {0} ] 失败!", u"Could not save the picture as [ {0} ]!"},
    {TextId::Saved, u" [ {0} ] 保存成功!", u"[ {0} ] saved!"},
    {TextId::HotkeyTaken, u"截图热键 {0} 已被其他程序占用", u"The capture hotkey {0} is taken by another program"},
    {TextId::HotkeyRefused, u"截图热键 {0} 无法使用", u"The capture hotkey {0} cannot be used"},
    {TextId::KeyNotAKey, u"截图热键={0} 不是按键", u"截图热键={0} names no key"},
    {TextId::KeyNotUsable, u"这个键不能用作截图热键", u"This key cannot be the capture hotkey"},
    {TextId::KeyNeedsModifier, u"截图热键 {0} 须带 Ctrl、Alt 或 Win,只有 PrintScreen、Pause 和 F1-F24 可以不带",
     u"The capture hotkey {0} needs Ctrl, Alt or Win (only PrintScreen, Pause and F1-F24 go without)"},
    {TextId::SavingAtSessionEnd, u"正在保存截图…", u"Saving a screenshot…"},

    {TextId::MenuStartDetection, u"开始检测(&D)", u"Start &detection"},
    {TextId::MenuStopDetection, u"停止检测(&D)", u"Stop &detection"},
    {TextId::MenuCapture, u"截图(&C)", u"&Capture"},
    {TextId::MenuOpenFolder, u"打开保存目录(&F)", u"Open save &folder"},
    {TextId::MenuOpenLastPicture, u"打开最近的截图(&L)", u"Open &last picture"},
    {TextId::MenuAutostart, u"开机启动(&A)", u"St&art with Windows"},
    {TextId::MenuMinimizeToTray, u"最小化到托盘(&M)", u"&Minimize to tray"},
    {TextId::MenuKeepPicture, u"剪贴板保留图片(&K)", u"&Keep the picture on the clipboard"},
    {TextId::MenuExcludeProgram, u"不保存来自此程序的图片{0}(&E)", u"&Never save pictures from this program{0}"},
    {TextId::MenuHotkey, u"截图热键: {0} (&H)…", u"Capture &hotkey: {0}…"},
    {TextId::HotkeyTakenMark, u"{0} (被占用)", u"{0} (taken)"},
    {TextId::NoHotkey, u"无", u"None"},
    {TextId::MenuLanguage, u"语言 / Language(&G)", u"Lan&guage / 语言"},
    {TextId::MenuLanguageAutomatic, u"自动(&A)", u"&Automatic"},
    {TextId::MenuLanguageChinese, u"中文(&C)", u"中文(&C)"},
    {TextId::MenuLanguageEnglish, u"English(&E)", u"&English"},
    {TextId::MenuExit, u"退出(&X)", u"E&xit"},
    {TextId::TooltipSaving, u"映匣 · 正在保存 {0}%", u"映匣 · Saving {0}%"},
    {TextId::TooltipNotDetecting, u"映匣 · 未检测", u"映匣 · Not detecting"},
    {TextId::TooltipDetecting, u"映匣 · 检测中 · 已保存 {0} 张", u"映匣 · Detecting · {0} saved"},

    {TextId::KeyDialogCaption, u"映匣 · 截图热键", u"映匣 · Capture hotkey"},
    {TextId::KeyDialogKeyLabel, u"截图热键:", u"Capture hotkey:"},
    {TextId::KeyDialogHint, u"在框中按下新的组合键；按退格键不用热键。", u"Press the new keys in the box; Backspace for no hotkey."},
    {TextId::KeyDialogDetectOnStart, u"启动时开始检测", u"Start detection when 映匣 starts"},
    {TextId::KeyDialogBalloons, u"气泡提示", u"Notices as balloons"},
    {TextId::KeyDialogLanguageLabel, u"语言:", u"Language:"},
    {TextId::LanguageAutomatic, u"自动", u"Automatic"},
    {TextId::LanguageChinese, u"中文", u"中文"},
    {TextId::LanguageEnglish, u"English", u"English"},
    {TextId::Ok, u"确定", u"OK"},
    {TextId::Cancel, u"取消", u"Cancel"},

    {TextId::PanelCaption, u"截图", u"Capture"},
    {TextId::ColourReadout, u"·当前像素RGB({0},{1},{2})", u"·Pixel RGB({0},{1},{2})"},
    {TextId::PanelAdjust, u"·用鼠标左键调整截取范围的大小和位置", u"·Drag with the left button to move or resize the region"},
    {TextId::PanelSave, u"·截取范围内双击鼠标左键保存图像，结束操作", u"·Double-click inside the region to save it and finish"},
    {TextId::PanelSelectAgain, u"·点击鼠标右键重新选择", u"·Right-click to select again"},
    {TextId::PanelRelease, u"·松开鼠标左键确定截取范围", u"·Release the left button to set the region"},
    {TextId::PanelEscape, u"·按'ESC'键退出", u"·Press 'ESC' to quit"},
    {TextId::PanelStart, u"·按下鼠标左键不放选择截取范围", u"·Hold the left button and drag to select a region"},
    {TextId::PanelEscapeOrRightClick, u"·按'ESC'键或鼠标右键退出", u"·Press 'ESC' or right-click to quit"},
    {TextId::BoxCorner, u"顶点位置", u"Corner"},
    {TextId::BoxSize, u"矩形大小", u"Size"},
    {TextId::BoxPointer, u"光标坐标", u"Pointer"},

    {TextId::FileDescription, u"映匣 - 自动保存截图", u"映匣 (Yingxia) - saves screenshots automatically"},
    {TextId::Publisher, u"映匣 (yingxia) contributors", u"映匣 (yingxia) contributors"},
    {TextId::Copyright, u"Copyright © 2026 映匣 (yingxia) contributors. MIT License.",
     u"Copyright © 2026 映匣 (yingxia) contributors. MIT License."},
    {TextId::NameExplained, u"映匣", u"映匣 (Yingxia)"},
    {TextId::ShortcutDescription, u"自动保存截图", u"Saves screenshots automatically"},
    {TextId::InstallerDescription, u"映匣 安装程序", u"映匣 (Yingxia) Setup"},
    {TextId::InstallerProgramRunning,
     u"映匣 正在运行，请先关闭它（窗口的关闭按钮，或托盘图标菜单中的“退出”），再重新运行本程序。",
     u"映匣 (Yingxia) is running. Close it first (the window's close button, or Exit in the menu of its tray icon), "
     u"then run this program again."},
}};

// Compares each row's id with its index. A missing row leaves trailing elements value-initialized
// with an id of zero, which fails at any index above zero; one row too many does not compile.
constexpr bool EveryRowInItsPlace() {
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
    return true;
}
static_assert(EveryRowInItsPlace(), "text/UiText.cpp: one row per TextId, in the enum's order");

}  // namespace

// Takes the language as an argument, so either column can be read whatever the current language
// is.
std::u16string_view UiTextIn(Language language, TextId id) {
    // id must be one of the table's rows, below TextId::Count, because the lookup is a direct
    // index.
    const TextRow& row = kTexts[static_cast<std::size_t>(id)];
    // Any language other than English reads the Chinese column.
    return language == Language::English ? row.english : row.chinese;
}

// The current language is read on every call, so texts fetched after UseLanguage follow the new
// choice, while views fetched earlier keep the old text.
std::u16string_view UiText(TextId id) { return UiTextIn(CurrentLanguage(), id); }

// Copies the text in the current language and puts in place of each placeholder the value at its
// number; for example, the English CaptionWithCount, "{0} [ {1} saved ]", with the values "T" and
// "3" gives "T [ 3 saved ]".
std::u16string UiText(TextId id, std::initializer_list<std::u16string_view> values) {
    const std::u16string_view text = UiText(id);
    std::u16string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "{n}" with one digit; anything else is the text's own
        if (text[i] == u'{' && i + 2 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9' && text[i + 2] == u'}') {
            const std::size_t index = text[i + 1] - u'0';
            // A number with no matching value, such as {5} with two values, drops the placeholder
            // and puts nothing in its place.
            if (index < values.size()) filled += values.begin()[index];
            // Moves i onto the closing brace, and the loop's ++i steps past it.
            i += 2;
            continue;
        }
        filled += text[i];
    }
    // The values are copied into the result, so their views need to live only for the call.
    return filled;
}
