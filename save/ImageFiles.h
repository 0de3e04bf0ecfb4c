#pragma once
#include <string>

#include "picture/ImageBytes.h"

// The file system as the save cycle uses it.
class ImageFiles {
public:
    virtual ~ImageFiles() = default;
    // True when a file or folder of exactly that name exists.
    virtual bool Exists(const std::u16string& path) = 0;
    // Creates the file with the bytes as its whole content. Fails when the name is taken;
    // on failure no file of that name, and no partial file, is left behind.
    virtual bool WriteNewFile(const std::u16string& path, const ImageBytes& bytes) = 0;
};
