#pragma once
#include <windows.h>

#include "platform/CaptureOverlayRenderer.h"

// The overlay image composed the plain way: a fresh screen-sized bitmap for every call, the
// snapshot copied in, the marks drawn, the whole image copied to the window. The yardstick that
// OverlayBackBuffer's pixels and speed are held to. Both device contexts take screen coordinates.
void RedrawFromScratch(HDC window, HDC snapshot, const Area& screen, const OverlayScene& scene,
                       const OverlayStyle& style);
