#pragma once
#include <windows.h>

#include "files/FileError.h"

// A Win32 error code with the system's words for it, in the user's language (FormatMessageW),
// less the line end and spaces after them. No code and no words for ERROR_SUCCESS; no words for
// a code the system has none for.
FileError SystemError(DWORD code);

// The calling thread's last error as SystemError; call it before anything else can change it.
FileError LastSystemError();
