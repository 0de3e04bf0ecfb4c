/*
 * Forwards the delay to Sleep, and the capture to the overlay run on the held selection.
 */
#include "platform/Win32RegionCapture.h"

#include <windows.h>

#include "platform/CaptureOverlayRun.h"

void Win32RegionCapture::WaitBeforeSnapshot(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

bool Win32RegionCapture::Run() { return RunCaptureOverlay(selection_); }
