/*
 * Owns one GDI+ bitmap through UniqueHandle; it must be disposed before its GdiplusSession shuts
 * down.
 */
#pragma once
#include "platform/UniqueHandle.h"
#include "tests/win/support/GdiplusSession.h"

// One GDI+ bitmap; GdipDisposeImage on destruction.
struct GdiplusBitmapTraits {
    using Handle = Gdiplus::GpBitmap*;
    static void Close(Gdiplus::GpBitmap* bitmap) { Gdiplus::DllExports::GdipDisposeImage(bitmap); }
};
using ScopedGdiplusBitmap = UniqueHandle<GdiplusBitmapTraits>;
