#pragma once
#include <windows.h>

#include "platform/UniqueHandle.h"

// One icon that the caller must destroy (from ExtractIconEx or CreateIcon*); DestroyIcon on
// destruction. Icons loaded with LR_SHARED belong to the system and need none of this.
struct IconTraits {
    using Handle = HICON;
    static void Close(HICON icon) { DestroyIcon(icon); }
};
using ScopedIcon = UniqueHandle<IconTraits>;
