#pragma once
#include "geometry/Geometry.h"

// Cuts a normalized selection to the virtual screen edge by edge (it may have been moved partly
// off it). The result is empty (left > right or top > bottom) only if the selection lies wholly
// off the screen; a selection that holds an on-screen pixel always keeps that pixel.
Rect ClampToScreen(Rect selection, Area screen);

bool IsEmpty(const Rect& rect);
