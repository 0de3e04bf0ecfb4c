#pragma once
#include <windows.h>

#include "overlay/ScreenLayout.h"

// The display-scale calls of newer systems, looked up at run time so the program still starts
// where they are missing; there every window is at the system DPI.
int WindowDpi(HWND window);
int SystemDpi();
// The outer rectangle of a window whose client area is `client`, with the frame at that DPI.
RECT WindowRectForClient(RECT client, DWORD style, DWORD exStyle, int dpi);
// The caption-bar and message-box font for that DPI.
HFONT CreateMessageFontForDpi(int dpi);

// The virtual screen and its monitors, each with its DPI, as the system reports them now.
ScreenLayout CurrentScreenLayout();
