#pragma once
#include <cstdint>

#include "overlay/OverlayRecords.h"

// Class name of the full-screen overlay window (for tests and tools that look for it).
inline constexpr wchar_t kCaptureOverlayClass[] = L"CaptureOverlay";

// The records the overlay keeps between runs: the program-wide ones created at start-up.
// Until this is called, the overlay uses records of its own.
void UseOverlayRecords(CursorRecord& cursor, IconRecord& icon, SelectionState& selection);

// Freezes the screen and lets the user pick a region on it, modally: the program's other
// top-level windows are disabled until the overlay closes. True when the region was put on
// the clipboard as a bitmap. Colours are 0x00BBGGRR.
bool RunCaptureOverlay(bool includeCursor = false, std::uint32_t frameColour = 0x0082640A,
                       std::uint32_t labelFrameColour = 0, std::uint32_t labelTextColour = 0);
