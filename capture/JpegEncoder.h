#pragma once
#include "capture/EncodeResult.h"
#include "capture/ImageBytes.h"
#include "capture/Picture.h"

// Encodes a picture as a baseline JFIF file with the settings GDI+ uses by default, so a saved
// JPEG looks the same as before: its quantisation tables (libjpeg's quality 75, measured from
// GDI+'s own files), 4:2:0 chroma subsampling and the standard Huffman tables. Alpha is
// dropped. Pictures wider or taller than 65535 pixels give kTooLarge.
// On any outcome but kEncoded, `out` is left as it was.
EncodeResult EncodeJpeg(const Picture& picture, ImageBytes& out);
