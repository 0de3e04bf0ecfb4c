#pragma once
#include <array>

#include "app/MainWindowDesign.h"

// Geometry of every control, indexed by Control.
using ControlRects = std::array<ControlRect, kControlCount>;

ControlRects DesignRects();

// Lays the controls out for a client area of W × H, from their current geometry:
// integer arithmetic, no minimum and no clamp (a tiny window gives zero or negative sizes).
ControlRects LayOutMainWindow(int clientWidth, int clientHeight, const ControlRects& current);
