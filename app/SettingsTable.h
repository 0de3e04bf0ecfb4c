#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "config/ConfigStore.h"

// Every key of System.ini, in one table: its section, its name, what it holds and its default.
// Values are read and written here alone, as text through GB18030 (config/Gb18030.h), so the
// file keeps the bytes a Chinese Windows wrote whatever the system's code page, and bytes that do
// not decode are written back as they were.
//
// [系统配置], the main window's; each key is written when its control changes (the folder when the
// window closes), so its order is the order of the user's first changes, as it always was:
//   保存位置=0|1        the format: a number whose size is at most 1e-7 is jpg, any other png
//   保存地址=<folder>   the save folder as typed; missing or empty: the documents folder
//   保存提示=0|1        a notice after each file: any number above 1e-7 is on
//   清空预览=0|1        a content without a picture empties the preview: as 保存提示
//   检测周期(秒)=<s>     the poll period in seconds, ×1000 to whole milliseconds (app/NumberText.h);
//                       one that comes to 0 is 2 and written back; 10 s and more is said in a box
// [扩展设置], after it, written only once the user changes one of its settings, so a file written
// before reads as it did and keeps its bytes:
//   截图热键=Ctrl+Alt+X  missing: Ctrl+Alt+X; empty: none; a text that names no key is Ctrl+Alt+X
//                       and is kept as written (app/HotkeyText.h)
//   最小化到托盘=0|1      as 保存提示, default 0
//   启动时开始检测=0|1    as 保存提示, default 0
//   提示方式=对话框|气泡   anything but 气泡 means boxes
//   剪贴板内容=路径|路径和图片  anything but 路径和图片 means the path alone
//   保存文档图片=0|1      as 保存提示, default 0: a bitmap beside a document's formats (the cells
//                       of a spreadsheet) is left alone; 1 saves it as any picture
//   排除程序=<names>     file names separated by ";" (excel.exe;photoshop.exe), in any case: what
//                       they copy is left alone
//   语言=自动|中文|English  the language the program speaks; 自动, and anything else, follows
//                       Windows: Chinese when it speaks Chinese to the user, else English
enum class Setting {
    SaveFormat,
    SaveFolder,
    SaveNotice,
    ClearPreview,
    PollSeconds,
    CaptureHotkey,
    MinimizeToTray,
    DetectOnStart,
    NoticeStyle,
    ClipboardContent,
    SaveDocumentPictures,
    ExcludedPrograms,
    Language,
};

enum class SettingKind {
    Number,  // a number as users type it on a Chinese system (app/NumberText.h)
    Text,    // taken as it stands
    Choice,  // one of two words; the second is `onValue`
};

struct SettingKey {
    Setting setting;
    std::u16string_view section;
    std::u16string_view name;
    SettingKind kind;
    std::u16string_view defaultValue;  // what a missing key means ("" where the program supplies it)
    std::u16string_view offValue;      // what a choice or a flag writes when off
    std::u16string_view onValue;       // ... and when on
};

inline constexpr std::u16string_view kMainSection = u"系统配置";
inline constexpr std::u16string_view kExtendedSection = u"扩展设置";

inline constexpr std::array<SettingKey, 13> kSettingKeys{{
    {Setting::SaveFormat, kMainSection, u"保存位置", SettingKind::Number, u"0", u"0", u"1"},
    {Setting::SaveFolder, kMainSection, u"保存地址", SettingKind::Text, u"", u"", u""},
    {Setting::SaveNotice, kMainSection, u"保存提示", SettingKind::Number, u"0", u"0", u"1"},
    {Setting::ClearPreview, kMainSection, u"清空预览", SettingKind::Number, u"0", u"0", u"1"},
    {Setting::PollSeconds, kMainSection, u"检测周期(秒)", SettingKind::Number, u"2", u"", u""},
    {Setting::CaptureHotkey, kExtendedSection, u"截图热键", SettingKind::Text, u"Ctrl+Alt+X", u"", u""},
    {Setting::MinimizeToTray, kExtendedSection, u"最小化到托盘", SettingKind::Number, u"0", u"0", u"1"},
    {Setting::DetectOnStart, kExtendedSection, u"启动时开始检测", SettingKind::Number, u"0", u"0", u"1"},
    {Setting::NoticeStyle, kExtendedSection, u"提示方式", SettingKind::Choice, u"对话框", u"对话框", u"气泡"},
    {Setting::ClipboardContent, kExtendedSection, u"剪贴板内容", SettingKind::Choice, u"路径", u"路径", u"路径和图片"},
    {Setting::SaveDocumentPictures, kExtendedSection, u"保存文档图片", SettingKind::Number, u"0", u"0", u"1"},
    {Setting::ExcludedPrograms, kExtendedSection, u"排除程序", SettingKind::Text, u"", u"", u""},
    {Setting::Language, kExtendedSection, u"语言", SettingKind::Text, u"自动", u"", u""},
}};

constexpr const SettingKey& KeyOf(Setting setting) { return kSettingKeys[static_cast<int>(setting)]; }

// The settings store read by the table.
class SettingsReader {
public:
    explicit SettingsReader(const ConfigStore& store) : store_(store) {}

    // The value as written, an empty one too; nothing when the key is missing.
    std::optional<std::u16string> Stored(Setting setting) const;
    // The value as written, or `fallback` when the key is missing or its value empty.
    std::u16string Text(Setting setting, std::u16string_view fallback) const;
    // A number read as users type it; 0 when missing or no number.
    double Number(Setting setting) const;
    // On: a number above 1e-7, or a choice's second word.
    bool IsOn(Setting setting) const;

private:
    const ConfigStore& store_;
};

// The settings store read and written by the table.
class Settings : public SettingsReader {
public:
    explicit Settings(ConfigStore& store) : SettingsReader(store), store_(store) {}

    void Write(Setting setting, std::u16string_view value);
    // A flag or a choice by its two words.
    void WriteOn(Setting setting, bool on);

private:
    ConfigStore& store_;
};
