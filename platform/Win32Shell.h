#pragma once
#include "app/Shell.h"

class Win32Shell : public Shell {
public:
    std::string DocumentsFolder() override;
    void OpenFolder(const std::string& folder) override;
};
