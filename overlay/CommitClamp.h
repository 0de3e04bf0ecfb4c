#pragma once
#include "overlay/Geometry.h"

// Cuts a normalized selection to the screen edge by edge (it may have been moved partly off
// screen). The result is empty (left > right or top > bottom) only if the selection lies wholly
// off screen; a selection that holds an on-screen pixel always keeps that pixel.
Rect ClampToScreen(Rect selection, ScreenSize screen);

bool IsEmpty(const Rect& rect);
