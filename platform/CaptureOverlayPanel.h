#pragma once
#include <windows.h>

#include <cstdint>
#include <span>

#include "overlay/SelectionState.h"
#include "platform/ScopedBitmapDC.h"

// The info panel's background: the picture stored in the program for the display scale (24-bit
// BMP files as RCDATA, drawn for 100, 150 and 200 %), decoded into a bitmap in the screen's
// format. Above 200 % the largest picture is scaled smoothly. A picture that is missing or does
// not parse gives a plain blue fill of the same size, so the panel still shows its texts.
ScopedBitmapDC LoadPanelPicture(HDC screen, int dpi);
ScopedBitmapDC DecodePanelPicture(HDC screen, std::span<const std::uint8_t> file);

// Composes the panel (picture, colour of the pixel under the pointer, the state's instructions
// laid out for the DPI) off-screen and copies it to the panel in one go.
void PaintInfoPanel(HWND panel, HDC picture, HFONT font, OverlayState state, int dpi);
