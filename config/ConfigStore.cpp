#include "config/ConfigStore.h"
#include "config/ConfigFileText.h"
#include "config/ConfigFormat.h"
#include "text/ProgramText.h"
#include <cstddef>
#include <string>
#include <string_view>

namespace {

constexpr const char16_t* kBackupSuffix = u".bak";
constexpr int kMaxBackupNumber = 9999;

// Where the copy of a damaged file goes: path + ".bak", else path + ".1.bak", ".2.bak", ...,
// the first name nothing is at, so the copy of an earlier damaged file is never replaced.
// Empty when every name is taken.
std::u16string FreeBackupPath(Files& files, const std::u16string& path) {
    return FirstFreePath(files, 0, kMaxBackupNumber, [&](int number) {
               return number == 0 ? path + kBackupSuffix
                                  : path + u"." + TextFromAscii(std::to_string(number)) + kBackupSuffix;
           }).value_or(u"");
}

}  // namespace

ConfigStore::ConfigStore(Files& files) : files_(&files) {}

bool ConfigStore::Load(const std::u16string& path) {
    filePath_ = path;
    entries_.clear();
    sectionNames_.clear();
    backupPending_ = false;
    if (!files_->Exists(path)) return false;

    const ConfigFileText file = DecodeConfigFile(files_->ReadAll(path));
    backupPending_ = file.needsBackup;
    if (file.text.empty()) return false;

    ParsedConfig parsed = ParseConfigText(file.text);
    entries_ = std::move(parsed.entries);
    sectionNames_ = std::move(parsed.sectionNames);
    return true;
}

FileStatus ConfigStore::Save() {
    return Save(filePath_);
}

FileStatus ConfigStore::Save(const std::u16string& path) {
    if (entries_.empty()) return FileStatus::Done();
    if (path.empty()) return FileStatus::Failed();
    // A file the reader could not take as plain text is kept before it is first replaced; if
    // that copy cannot be made, the file stays as it is.
    if (backupPending_ && path == filePath_) {
        const std::u16string backupPath = FreeBackupPath(*files_, path);
        if (backupPath.empty()) return FileStatus::Failed();
        if (FileStatus copied = files_->KeepCopy(path, backupPath); !copied) return copied;
        backupPending_ = false;
    }
    return files_->ReplaceAll(path, BytesOf(FormatConfigText(entries_)));
}

std::optional<std::string> ConfigStore::Find(const std::string& section, const std::string& key) const {
    for (const ConfigEntry& e : entries_)
        if (e.section == section && e.key == key) return e.value;
    return std::nullopt;
}

std::string ConfigStore::ReadValue(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
    if (section.empty() || key.empty()) return defaultValue;
    const std::optional<std::string> value = Find(section, key);
    return value && !value->empty() ? *value : defaultValue;
}

bool ConfigStore::WriteValue(const std::string& section, const std::string& key, const std::string& value) {
    if (section.empty() || key.empty()) return false;
    for (ConfigEntry& e : entries_) {
        if (e.section == section && e.key == key) {
            e.value = value;
            return true;
        }
    }
    // A new key goes just before the last entry of its section, which keeps the section's run
    // of entries together.
    for (size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].section == section) {
            entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i), ConfigEntry{section, key, value});
            return true;
        }
    }
    entries_.push_back(ConfigEntry{section, key, value});
    sectionNames_.push_back(section);
    return false;
}
