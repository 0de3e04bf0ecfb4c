#pragma once
#include "capture/FolderCreator.h"

// CreateDirectoryA with default security; the result is ignored.
class Win32FolderCreator : public FolderCreator {
public:
    void CreateFolder(const std::u16string& path) override;
};
