#pragma once
#include <string_view>

// The section and keys of System.ini that the main window reads and writes.
inline constexpr std::u16string_view kSettingsSection = u"系统配置";
inline constexpr std::u16string_view kKeySaveFormat = u"保存位置";   // 0: jpg, otherwise png
inline constexpr std::u16string_view kKeySaveFolder = u"保存地址";
inline constexpr std::u16string_view kKeySaveNotice = u"保存提示";
inline constexpr std::u16string_view kKeyClearPreview = u"清空预览";
inline constexpr std::u16string_view kKeyPollSeconds = u"检测周期(秒)";
