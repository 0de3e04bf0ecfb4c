#include "overlay/CommitClamp.h"

Rect ClampToScreen(Rect r, ScreenSize screen) {
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > screen.width - 1) r.right = screen.width - 1;
    if (r.bottom > screen.height - 1) r.bottom = screen.height - 1;
    return r;
}

bool IsEmpty(const Rect& r) { return r.left > r.right || r.top > r.bottom; }
