#pragma once
#include <cstdint>
#include <string>

// The shell services the main window uses.
class Shell {
public:
    virtual ~Shell() = default;
    // The user's documents folder ending in "\", or empty text when it is not available.
    virtual std::u16string DocumentsFolder() = 0;
    // Shows the folder in the shell's file browser; failures are not reported.
    virtual void OpenFolder(const std::u16string& folder) = 0;
    // The language Windows speaks to the user (GetUserDefaultUILanguage), which 自动 follows.
    virtual std::uint16_t UserInterfaceLanguage() = 0;
};
