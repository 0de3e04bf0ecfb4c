#pragma once
#include <windows.h>

#include <cstddef>

// Replaces the clipboard's content with a copy of bytes in the given format, owned by owner.
bool PutOnClipboard(HWND owner, UINT format, const void* bytes, std::size_t size);
