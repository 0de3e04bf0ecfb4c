#pragma once
#include "save/ImageFiles.h"

// Image files on disk, at any path length. A new file is written under a temporary name in the
// same folder and then renamed, so a failed write never leaves a partial image, and an existing
// file is never replaced. Before each write, temporary files that a killed save left in the
// folder are removed.
class Win32ImageFiles : public ImageFiles {
public:
    // Any file or folder of exactly that name, drive roots included.
    bool Exists(const std::u16string& path) override;
    bool WriteNewFile(const std::u16string& path, const ImageBytes& bytes) override;
};
