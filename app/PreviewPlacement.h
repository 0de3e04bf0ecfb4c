#pragma once
#include "geometry/Geometry.h"

// Where the preview draws a w × h picture in its W × H client area: centred, and scaled
// down (never up) to fit, keeping its proportions.
Area PlacePicture(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);
