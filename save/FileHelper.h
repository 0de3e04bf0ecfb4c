#pragma once
#include <string>

#include "save/FolderCreator.h"

// The process-wide file utility, created at start-up.
class FileHelper {
public:
    explicit FileHelper(FolderCreator& folders) : folders_(folders) {}

    // Creates every folder along the path: each prefix ending in "\" or "/", shortest first,
    // with a "\" appended to the path if it ends in neither. Reports nothing.
    void MakeFolders(const std::u16string& path) const;

private:
    FolderCreator& folders_;
};
