#pragma once
#include <optional>
#include <string_view>

#include "app/HotkeyText.h"
#include "config/ConfigStore.h"
#include "text/Language.h"

// The settings of the tray, the capture key and the notices: System.ini's section [扩展设置],
// after "系统配置", so that a file written before reads as it did and its first section keeps
// its bytes. A key is written only when the user changes that setting.
//   截图热键=Ctrl+Alt+X     missing: Ctrl+Alt+X; empty: none; a text that names no key is
//                          ignored (Ctrl+Alt+X) and kept as written
//   最小化到托盘=0|1         default 0
//   启动时开始检测=0|1       default 0
//   提示方式=对话框|气泡     default 对话框 (boxes); anything but 气泡 means boxes
//   剪贴板内容=路径|路径和图片  default 路径: after a save the clipboard holds the path alone;
//                          路径和图片 keeps the picture and adds the file
//   语言=自动|中文|English   default 自动: Chinese when Windows speaks Chinese to the user, else
//                          English; anything else means 自动
inline constexpr std::u16string_view kExtendedSection = u"扩展设置";
inline constexpr std::u16string_view kKeyCaptureHotkey = u"截图热键";
inline constexpr std::u16string_view kKeyMinimizeToTray = u"最小化到托盘";
inline constexpr std::u16string_view kKeyDetectOnStart = u"启动时开始检测";
inline constexpr std::u16string_view kKeyNoticeStyle = u"提示方式";
inline constexpr std::u16string_view kKeyClipboardContent = u"剪贴板内容";
inline constexpr std::u16string_view kKeyLanguage = u"语言";

struct ExtendedSettings {
    std::optional<Hotkey> captureHotkey = kDefaultCaptureHotkey;  // nullopt: no key
    bool minimizeToTray = false;
    bool detectOnStart = false;
    bool balloons = false;
    bool keepPicture = false;
    LanguageChoice language = LanguageChoice::Automatic;
    friend bool operator==(const ExtendedSettings&, const ExtendedSettings&) = default;
};

ExtendedSettings ReadExtendedSettings(const ConfigStore& store);

void WriteCaptureHotkey(ConfigStore& store, const std::optional<Hotkey>& hotkey);
void WriteMinimizeToTray(ConfigStore& store, bool on);
void WriteDetectOnStart(ConfigStore& store, bool on);
void WriteBalloons(ConfigStore& store, bool on);
void WriteKeepPicture(ConfigStore& store, bool on);
void WriteLanguage(ConfigStore& store, LanguageChoice choice);
