#pragma once
#include <string>

#include "capture/FolderCreator.h"

// The process-wide file utility, created at start-up.
class FileHelper {
public:
    explicit FileHelper(FolderCreator& folders) : folders_(folders) {}

    // Creates every folder along the path: each prefix ending in a backslash, shortest first,
    // with a backslash appended to the path if it lacks one. Reports nothing.
    void MakeFolders(const std::string& path) const;

private:
    FolderCreator& folders_;
};
