#pragma once
#include "capture/ImageFiles.h"

// Image files on disk. A new file is written under a temporary name in the same folder and
// then renamed, so a failed write never leaves a partial image, and an existing file is
// never replaced.
class Win32ImageFiles : public ImageFiles {
public:
    // Any file or folder of exactly that name, drive roots included.
    bool Exists(const std::u16string& path) override;
    bool WriteNewFile(const std::u16string& path, const ImageBytes& bytes) override;
};
