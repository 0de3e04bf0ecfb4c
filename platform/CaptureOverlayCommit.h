#pragma once
#include <windows.h>

#include "geometry/Geometry.h"

// Copies the on-screen rectangle (edges inclusive) of the snapshot into a new bitmap and puts
// it on the clipboard as CF_BITMAP, opened for owner. True only when the clipboard took it; an
// empty rectangle, a failed copy or a clipboard that cannot be opened leave it untouched.
bool CopyRegionToClipboard(HWND owner, HDC snapshot, const Rect& region);
