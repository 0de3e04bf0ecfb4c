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
    friend bool operator==(const SaveOptions&, const SaveOptions&) = default;
};
