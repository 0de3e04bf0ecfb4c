#pragma once
#include <string>

// Creates one folder whose parent exists. Failures (existing folder, drive root, no
// permission) are not reported: the caller finds out when it writes into the folder.
class FolderCreator {
public:
    virtual ~FolderCreator() = default;
    virtual void CreateFolder(const std::u16string& path) = 0;
};
