#pragma once
#include <windows.h>

#include "platform/UniqueHandle.h"

// One GDI object (bitmap, brush, font, pen); DeleteObject on destruction.
template <typename Object>
struct GdiObjectTraits {
    using Handle = Object;
    static void Close(Object object) { DeleteObject(object); }
};
template <typename Object>
using ScopedGdiObj = UniqueHandle<GdiObjectTraits<Object>>;

using ScopedBitmap = ScopedGdiObj<HBITMAP>;
using ScopedBrush = ScopedGdiObj<HBRUSH>;
using ScopedFont = ScopedGdiObj<HFONT>;
