#include "app/TrayMenu.h"

#include <string>

#include "text/ProgramText.h"

std::u16string HotkeyLabel(const std::optional<Hotkey>& hotkey) { return hotkey ? HotkeyText(*hotkey) : u"无"; }

std::u16string HotkeyTakenText(const Hotkey& hotkey) { return u"截图热键 " + HotkeyText(hotkey) + u" 已被其他程序占用"; }

std::u16string HotkeyRefusedText(const Hotkey& hotkey, const std::u16string& reason) {
    return u"截图热键 " + HotkeyText(hotkey) + u" 无法使用" + (reason.empty() ? u"" : u"\n" + reason);
}

std::vector<TrayMenuItem> TrayMenuItems(const TrayState& state) {
    // While a box or the overlay is open, what would open another waits for it to close.
    const bool free = !state.busy;
    std::u16string hotkey = u"截图热键: " + HotkeyLabel(state.hotkey);
    if (state.hotkey && state.hotkeyTaken) hotkey += u" (被占用)";
    hotkey += u" (&H)…";
    return {
        {TrayCommand::Detection, state.detectionOn ? u"停止检测(&D)" : u"开始检测(&D)", free, false},
        {TrayCommand::Capture, u"截图(&C)", free, false},
        {TrayCommand::OpenFolder, u"打开保存目录(&F)", free, false},
        {TrayCommand::OpenLastPicture, u"打开最近的截图(&L)", state.lastPictureExists, false},
        {TrayCommand::None, u"", true, false},
        {TrayCommand::Autostart, u"开机启动(&A)", true, state.autostartHere},
        {TrayCommand::MinimizeToTray, u"最小化到托盘(&M)", true, state.minimizeToTray},
        {TrayCommand::KeepPicture, u"剪贴板保留图片(&K)", true, state.keepPicture},
        {TrayCommand::ExcludeProgram,
         u"不保存来自此程序的图片" + (state.lastProgram.empty() ? u"" : u" (" + state.lastProgram + u")") + u"(&E)",
         !state.lastProgram.empty(), state.lastProgramExcluded},
        {TrayCommand::HotkeySettings, hotkey, free, false},
        {TrayCommand::None, u"", true, false},
        {TrayCommand::Exit, u"退出(&X)", free, false},
    };
}

std::u16string TrayTooltip(const ProgramStatus& status) {
    if (status.savingPermille)
        return u"映匣 · 正在保存 " + TextFromAscii(std::to_string(*status.savingPermille / 10)) + u"%";
    if (!status.detectionOn) return u"映匣 · 未检测";
    return u"映匣 · 检测中 · 已保存 " + TextFromAscii(std::to_string(status.savedCount)) + u" 张";
}
