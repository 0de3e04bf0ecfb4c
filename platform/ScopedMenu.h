#pragma once
#include <windows.h>

#include "platform/UniqueHandle.h"

// One menu from CreatePopupMenu; DestroyMenu on destruction.
struct MenuTraits {
    using Handle = HMENU;
    static void Close(HMENU menu) { DestroyMenu(menu); }
};
using ScopedMenu = UniqueHandle<MenuTraits>;
