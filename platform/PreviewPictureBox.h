#pragma once
#include <windows.h>

#include "capture/ImageBytes.h"

// The preview `图片框1`: a borderless black child that shows a BMP file centred and scaled
// down to fit. It passes its children's notifications on to its parent, like a container.
namespace PreviewPictureBox {

HWND Create(HWND parent, int id, int x, int y, int width, int height);
// Empty bytes clear the preview; bytes that are not a usable BMP show nothing.
void SetPicture(HWND box, const ImageBytes& bmpFile);

}  // namespace PreviewPictureBox
