/*
 * Creates one folder per call; success or failure is never reported.
 */
#include "platform/Win32FolderCreator.h"

#include <windows.h>

#include "platform/LongPath.h"
#include "platform/WideText.h"

void Win32FolderCreator::CreateFolder(const std::u16string& path) { CreateDirectoryW(Wide(LongPath(path)), nullptr); }
