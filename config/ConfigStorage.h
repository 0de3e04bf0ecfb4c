#pragma once
#include <string>

// File access and the failure box for the settings store; platform/ implements it. Paths and
// the box are program text, the files' content is bytes.
class ConfigStorage {
public:
    virtual ~ConfigStorage() = default;

    // True when anything is at path, a folder included.
    virtual bool Exists(const std::u16string& path) = 0;

    // The whole file, read while other writers are denied; empty if it cannot be read.
    virtual std::string ReadAll(const std::u16string& path) = 0;

    // Replaces the file at path by bytes, all or nothing: the bytes go to a temporary file
    // beside the target, which takes the target's place only once every byte is written and
    // flushed. On failure the old file is intact and no temporary file is left. An empty path,
    // a missing folder (never created here), a read-only target or a folder at path all fail.
    virtual bool ReplaceAll(const std::u16string& path, const std::string& bytes) = 0;

    // Copies the file at path to copyPath, unless something is already at copyPath (an older
    // copy stays as it is). True when copyPath holds a file afterwards.
    virtual bool KeepCopy(const std::u16string& path, const std::u16string& copyPath) = 0;

    // Tells the user that the settings could not be written.
    virtual void ShowWriteFailure(const std::u16string& text, const std::u16string& title) = 0;
};
