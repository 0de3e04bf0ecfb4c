/*
 * Shell's three calls, answered by Windows shell and language functions.
 */
#pragma once
#include "app/Shell.h"

class Win32Shell : public Shell {
public:
    std::u16string DocumentsFolder() override;
    void OpenFolder(const std::u16string& folder) override;
    std::uint16_t UserInterfaceLanguage() override;
};
