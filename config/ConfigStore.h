#pragma once
#include "config/ConfigEntry.h"
#include "files/Files.h"
#include <optional>
#include <string>
#include <vector>

// The program's settings in memory: an ordered list of entries, loaded from and saved to a
// sectioned text file (config/ConfigFormat.h). Sections, keys and values are the file's bytes
// as they are; the store knows no encoding. Copies share the files, nothing else.
class ConfigStore {
public:
    explicit ConfigStore(Files& files);

    // Replaces the whole content by the file at path and remembers path, even when nothing is
    // there. The file may be in any encoding of config/ConfigFileText.h. True when a file with
    // content before its first zero byte was read.
    bool Load(const std::u16string& path);

    // Writes every entry to filePath() / to path, as GBK with CR LF line ends. With no entries
    // nothing is written at all (done). A failed write leaves the store as it was and gives the
    // cause. Before the first save replaces a loaded file that was not plainly text, that file is
    // copied to its path + ".bak", or + ".1.bak", ".2.bak", ... when older copies are there (each
    // is kept); without that copy nothing is written and the save fails.
    FileStatus Save();
    FileStatus Save(const std::u16string& path);

    // The value of the first entry with exactly this section and key, empty ones too; nothing
    // when there is no such entry.
    std::optional<std::string> Find(const std::string& section, const std::string& key) const;

    // The value of the first entry with exactly this section and key; defaultValue when the
    // section or key is empty, when there is no such entry, or when its value is empty.
    std::string ReadValue(const std::string& section, const std::string& key,
                          const std::string& defaultValue = "") const;

    // Sets the value of the first matching entry, else inserts a new entry just before the last
    // entry of its section, else appends it and starts the section. True when the section
    // already had an entry; false (and no change) for an empty section or key.
    bool WriteValue(const std::string& section, const std::string& key, const std::string& value);

    const std::vector<ConfigEntry>& entries() const { return entries_; }
    const std::vector<std::string>& sectionNames() const { return sectionNames_; }
    const std::u16string& filePath() const { return filePath_; }

private:
    Files* files_;
    std::vector<ConfigEntry> entries_;
    std::vector<std::string> sectionNames_;
    std::u16string filePath_;
    bool backupPending_ = false;  // the loaded file still needs its copy before a save replaces it
};
