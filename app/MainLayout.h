#pragma once
#include <array>

#include "app/MainWindowDesign.h"

// Geometry of every control, indexed by Control.
using ControlRects = std::array<Area, kControlCount>;

// The design geometry is in pixels at 96 DPI; at another DPI every value grows by DPI / 96.
ControlRects DesignRects(int dpi = 96);

// Lays the controls out for a client area of W × H, from their current geometry:
// integer arithmetic, no minimum and no clamp (a tiny window gives zero or negative sizes).
// The layout's margins are at 96 DPI and grow with the window's DPI like the design.
ControlRects LayOutMainWindow(int clientWidth, int clientHeight, const ControlRects& current, int dpi = 96);
