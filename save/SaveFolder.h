#pragma once
#include <optional>
#include <string>

#include "files/Files.h"
#include "save/UserPrompts.h"
#include "text/UiText.h"

// The folders that a save folder text which names no full path leads to.
struct SaveFolderBases {
    std::u16string programFolder;  // the program file's folder, a full path
    std::u16string defaultFolder;  // the user's documents folder, as at first start; empty if unknown
};

// The full path of the folder that the save folder text names, as the save cycle writes into
// it, asks about it and reports it. The text's own trailing "\" (one) is not part of the result.
//
//   text (after "/" became "\")   full path
//   "" or "\"                     the default folder (the program's folder if there is none)
//   "D:\a"                        as it stands
//   "\\server\share\a"            as it stands
//   "\\?\..." or "\\.\..."        as it stands, less its trailing "\"; nothing else is touched
//   "\a"                          on the program folder's drive or share
//   "D:a"                         under the program's folder if that is on D:, else under "D:\"
//   "a", ".\a", "..\a"            under the program's folder
//
// In the result every "." step is gone and every ".." step has removed the folder before it,
// never the drive ("D:") or the share ("\\server\share"); empty steps stay, so "D:\a\\" gives
// "D:\a\". A drive root is "D:", without its "\".
std::u16string ResolveSaveFolder(const std::u16string& text, const SaveFolderBases& bases);

// The question before a missing save folder is created (a full path, without a trailing "\").
inline std::u16string MissingFolderQuestion(const std::u16string& folder) {
    return UiText(TextId::MissingFolder, {folder});
}

// The save folder made ready as a save needs it: a missing one is asked for, then made. Nothing
// when the user said no; otherwise whether the folder is there now, with the reason when it
// could not be made.
std::optional<FileStatus> AskForFolder(Files& files, UserPrompts& prompts, const std::u16string& folder);
