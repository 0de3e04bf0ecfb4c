#pragma once
#include <string>

#include "picture/ImageEncoder.h"

// How a picture is saved, as the user chose it: kept up to date by the window's and the tray's
// handlers, and taken as it stands when a save starts.
struct SaveOptions {
    ImageFormat format = ImageFormat::Jpeg;
    std::u16string folderText;  // as typed: empty, relative or full (save/SaveFolder.h)
    bool saveNotice = false;    // a notice after each file
    bool clearPreview = false;  // a content without a picture empties the preview
    bool keepPicture = false;   // the clipboard keeps the picture beside the path and gets the file
    bool saveDocumentPictures = false;  // a bitmap beside a document's formats is saved too
    std::u16string excludedPrograms;    // file names whose copies are left alone, "a.exe;b.exe"
    friend bool operator==(const SaveOptions&, const SaveOptions&) = default;
};

// The program a region capture of this program's own comes from.
inline constexpr const char16_t* kOwnCaptureProgram = u"映匣";

// The file name of a program's path ("C:\x\EXCEL.EXE" gives "EXCEL.EXE"); empty for none.
std::u16string ProgramFileName(const std::u16string& path);

// True when the program's file name is in the list of file names separated by ";", in any case
// (the ASCII letters folded, as Windows' own file names are typed), spaces around them ignored.
bool IsExcludedProgram(const std::u16string& path, const std::u16string& list);

// The list with the program's file name added, or removed when it is there.
std::u16string ToggledExclusion(const std::u16string& path, const std::u16string& list);
