#pragma once
#include <windows.h>

#include "picture/Thumbnail.h"

// The preview: a borderless black child that shows a picture centred and scaled
// down to fit (from its thumbnail, placed by the picture's own size). It passes its children's notifications on to its parent, like a container.
namespace PreviewPictureBox {

HWND Create(HWND parent, int id, int x, int y, int width, int height);
// An empty thumbnail clears the preview.
void SetPicture(HWND box, Thumbnail thumbnail);

}  // namespace PreviewPictureBox
