#pragma once

struct PicturePlacement {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

// Where the preview draws a w × h picture in its W × H client area: centred, and scaled
// down (never up) to fit, keeping its proportions.
PicturePlacement PlacePicture(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);
