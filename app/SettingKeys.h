#pragma once

// The section and keys of System.ini that the main window reads and writes.
inline constexpr const char* kSettingsSection = "系统配置";
inline constexpr const char* kKeySaveFormat = "保存位置";   // 0: jpg, otherwise png
inline constexpr const char* kKeySaveFolder = "保存地址";
inline constexpr const char* kKeySaveNotice = "保存提示";
inline constexpr const char* kKeyClearPreview = "清空预览";
inline constexpr const char* kKeyPollSeconds = "检测周期(秒)";
