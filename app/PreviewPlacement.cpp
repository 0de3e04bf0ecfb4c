/*
 * Computes the centred, shrink-to-fit rectangle for a preview picture.
 */
#include "app/PreviewPlacement.h"

#include <algorithm>

Area PlacePicture(int W, int H, int w, int h) {
    Area p;
    int availableWidth = W, availableHeight = H;
    if (w < W) { p.left = (W - w) / 2; availableWidth = w; }
    if (h < H) { p.top = (H - h) / 2; availableHeight = h; }
    // The w, h > 0 check keeps the divisions off zero. Example: a 200×100 area and a 400×100
    // picture give k = min(0.5, 1) = 0.5, so the picture is 200×50 at left 0, top 25.
    if ((w > availableWidth || h > availableHeight) && w > 0 && h > 0) {
        const double k = std::min(static_cast<double>(availableWidth) / w, static_cast<double>(availableHeight) / h);
        p.width = static_cast<int>(w * k);
        p.height = static_cast<int>(h * k);
        p.left += (availableWidth - p.width) / 2;
        p.top += (availableHeight - p.height) / 2;
    } else {
        p.width = w;
        p.height = h;
    }
    return p;
}
