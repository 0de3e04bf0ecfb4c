#pragma once
#include <windows.h>

#include "platform/UniqueHandle.h"

// A directory search from FindFirstFileW / FindFirstFileExW; FindClose on destruction.
struct FindHandleTraits {
    using Handle = HANDLE;
    static void Close(HANDLE search) { FindClose(search); }
};
using ScopedFindHandle = UniqueHandle<FindHandleTraits>;
