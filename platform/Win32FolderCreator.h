#pragma once
#include "save/FolderCreator.h"

// CreateDirectoryW with default security, at any depth; the result is ignored.
class Win32FolderCreator : public FolderCreator {
public:
    void CreateFolder(const std::u16string& path) override;
};
