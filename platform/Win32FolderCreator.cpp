#include "platform/Win32FolderCreator.h"

#include <windows.h>

void Win32FolderCreator::CreateFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }
