#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "text/Language.h"

// Every text the user sees, by name. The words of each language are in one table
// (text/UiText.cpp), a row per name with a Chinese and an English column; no other source file
// holds a text the user reads (scripts/check-texts.py fails the test command otherwise). What
// is not a text of a language stays where it is written: System.ini's sections, keys and values
// (a file format: its bytes do not change with the language), the Run value's name and the
// names of saved files. A text may hold places {0}, {1}, ... for what the program fills in.
enum class TextId {
    // The main window
    ProgramName,
    CaptionWithCount,
    CaptureButton,
    ClearPreviewCheck,
    SaveNoticeCheck,
    FolderLabel,
    JpgOption,
    PngOption,
    DetectButton,
    StopButton,
    // Boxes and balloons
    PromptTitle,
    DetectionStarted,
    PollPeriodOver10s,
    SettingsNotWritten,
    SettingsNotWrittenTitle,
    MissingFolder,
    FolderNotMade,
    PictureTooLarge,
    ConversionFailed,
    SaveFailed,
    Saved,
    HotkeyTaken,
    HotkeyRefused,
    KeyNotAKey,
    KeyNotUsable,
    KeyNeedsModifier,
    SavingAtSessionEnd,
    // The tray's menu and tooltip
    MenuStartDetection,
    MenuStopDetection,
    MenuCapture,
    MenuOpenFolder,
    MenuOpenLastPicture,
    MenuAutostart,
    MenuMinimizeToTray,
    MenuKeepPicture,
    MenuExcludeProgram,
    MenuHotkey,
    HotkeyTakenMark,
    NoHotkey,
    MenuLanguage,
    MenuLanguageAutomatic,
    MenuLanguageChinese,
    MenuLanguageEnglish,
    MenuExit,
    TooltipSaving,
    TooltipNotDetecting,
    TooltipDetecting,
    // The capture key's dialog
    KeyDialogCaption,
    KeyDialogKeyLabel,
    KeyDialogHint,
    KeyDialogDetectOnStart,
    KeyDialogBalloons,
    KeyDialogLanguageLabel,
    LanguageAutomatic,
    LanguageChinese,
    LanguageEnglish,
    Ok,
    Cancel,
    // The region capture's panel and coordinate box
    PanelCaption,
    ColourReadout,
    PanelAdjust,
    PanelSave,
    PanelSelectAgain,
    PanelRelease,
    PanelEscape,
    PanelStart,
    PanelEscapeOrRightClick,
    BoxCorner,
    BoxSize,
    BoxPointer,
    // The exe's version resource and the installer
    FileDescription,
    Publisher,
    Copyright,
    NameExplained,
    ShortcutDescription,
    InstallerDescription,
    InstallerProgramRunning,
    Count
};

// The text in the language in use (text/Language.h).
std::u16string_view UiText(TextId id);
// The text with its places {0}, {1}, ... filled in, in one pass: a value's own braces stay.
std::u16string UiText(TextId id, std::initializer_list<std::u16string_view> values);

// The text in a given language, whichever is in use.
std::u16string_view UiTextIn(Language language, TextId id);
