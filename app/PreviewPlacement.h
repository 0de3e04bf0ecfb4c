#pragma once
#include "geometry/Geometry.h"

// The picture's area in the preview's client coordinates.
using PicturePlacement = Area;

// Where the preview draws a w × h picture in its W × H client area: centred, and scaled
// down (never up) to fit, keeping its proportions.
PicturePlacement PlacePicture(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);
