#pragma once
#include <windows.h>

#include <cstdint>
#include <span>

#include "overlay/SelectionState.h"
#include "platform/ScopedBitmapDC.h"

// The info panel's background: the picture stored in the program (a 24-bit BMP file as RCDATA),
// decoded into a bitmap in the screen's format. A picture that is missing or does not parse
// gives a plain blue fill of the same size, so the panel still shows its texts.
ScopedBitmapDC LoadPanelPicture(HDC screen);
ScopedBitmapDC DecodePanelPicture(HDC screen, std::span<const std::uint8_t> file);

// Composes the panel (picture, colour of the pixel under the pointer, the state's instructions)
// off-screen and copies it to the panel in one go.
void PaintInfoPanel(HWND panel, HDC picture, HFONT font, OverlayState state);
