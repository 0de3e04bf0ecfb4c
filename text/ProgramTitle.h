#pragma once
#include <string_view>

#include "text/Version.h"  // generated from the project's version

// The main window's caption: the program's name and version, before any save is counted.
inline constexpr std::u16string_view kProgramTitle = u"映匣 V " YX_VERSION_SHORT;
