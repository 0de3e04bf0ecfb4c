#pragma once
#include <windows.h>

#include <cstdint>
#include <span>

#include "overlay/InfoPanel.h"
#include "overlay/SelectionState.h"
#include "text/Language.h"
#include "platform/ScopedBitmapDC.h"

// The info panel's background: the picture stored in the program for the display scale and the
// language of its caption (24-bit BMP files as RCDATA, drawn for 100, 150 and 200 %), decoded
// into a bitmap in the screen's format. Above 200 % the largest picture is scaled smoothly. A
// panel taller than the picture (texts that need more lines) gets the picture's body stretched
// down to its height, the header and the bottom border kept. A picture that is missing or does
// not parse gives a plain blue fill of the same size, so the panel still shows its texts.
ScopedBitmapDC LoadPanelPicture(HDC screen, int dpi, Language language, int panelHeight);
ScopedBitmapDC DecodePanelPicture(HDC screen, std::span<const std::uint8_t> file);
// The picture for a taller panel: its header band (25 rows at 96 DPI) and bottom border row as
// they are, its body stretched smoothly between them; the picture itself when it is tall enough.
ScopedBitmapDC TallerPanelPicture(HDC screen, ScopedBitmapDC picture, int dpi, int height);

// How tall texts are, wrapped as the panel draws them, in the font selected into the context.
TextHeight PanelTextHeight(HDC dc);

// Composes the panel (picture, colour of the pixel under the pointer, the state's instructions
// laid out for the DPI) off-screen and copies it to the panel in one go. The panel's own text is
// what it shows, a line each, for tools that read windows (screen readers, the tests).
void PaintInfoPanel(HWND panel, HDC picture, HFONT font, OverlayState state, int dpi);
