#pragma once
#include <windows.h>

#include "platform/UniqueHandle.h"

// A kernel handle such as an open file, an event or a thread; CloseHandle on destruction.
// Where closing can fail and matters (a file's last writes), close it yourself:
// CloseHandle(file.release()).
struct KernelHandleTraits {
    using Handle = HANDLE;
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using ScopedHandle = UniqueHandle<KernelHandleTraits>;
