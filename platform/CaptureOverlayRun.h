#pragma once
#include <cstdint>

#include "overlay/SelectionState.h"

// Freezes the screen and lets the user pick a region on it, modally: the program's other
// top-level windows are disabled until the overlay closes. The selection carries over from the
// previous run. True when the region was put on the clipboard as a bitmap. Colours are
// 0x00BBGGRR.
bool RunCaptureOverlay(SelectionState& selection, bool includeCursor = false, std::uint32_t frameColour = 0x0082640A,
                       std::uint32_t labelFrameColour = 0, std::uint32_t labelTextColour = 0);
