#pragma once
#include "config/ConfigStorage.h"

// The settings store's files and its failure box, on Win32.
// A save goes to a temporary file in the target's folder, which then replaces the target
// (MoveFileExW), so a failed write never leaves a half-written settings file behind.
class Win32ConfigStorage : public ConfigStorage {
public:
    bool Exists(const std::u16string& path) override;
    std::string ReadAll(const std::u16string& path) override;
    bool ReplaceAll(const std::u16string& path, const std::string& bytes) override;
    bool KeepCopy(const std::u16string& path, const std::u16string& copyPath) override;
    void ShowWriteFailure(const std::u16string& text, const std::u16string& title) override;
};
